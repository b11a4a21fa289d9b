#include "hazards/roc_listern.h"

#include "platform/type_registry.h"

REGISTER_TYPE(roc_listern, t) { (void)t; }
