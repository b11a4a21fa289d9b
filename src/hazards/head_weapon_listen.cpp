#include "hazards/head_weapon_listen.h"

#include "platform/type_registry.h"

REGISTER_TYPE(head_weapon_listen, t) { (void)t; }
