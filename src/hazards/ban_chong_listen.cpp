/*
 * Registers the marker type with no fields, since it holds no state.
 */
#include "hazards/ban_chong_listen.h"

#include "platform/type_registry.h"

REGISTER_TYPE(ban_chong_listen, t) { (void)t; }
