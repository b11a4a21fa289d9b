/*
 * Registers a marker behaviour that has no fields to set.
 */
#include "puzzle/lock_move.h"

#include "platform/type_registry.h"

REGISTER_TYPE(lock_move, t) { (void)t; }
