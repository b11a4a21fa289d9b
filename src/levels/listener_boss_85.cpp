/*
 * Registers a behaviour that has no fields and overrides no event.
 */
#include "levels/listener_boss_85.h"

#include "platform/type_registry.h"

REGISTER_TYPE(listener_boss_85, t) { (void)t; }
