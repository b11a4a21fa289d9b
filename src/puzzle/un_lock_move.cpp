/*
 * Registers a marker without fields; its press handler is empty.
 */
#include "puzzle/un_lock_move.h"

#include "platform/type_registry.h"

REGISTER_TYPE(un_lock_move, t) { (void)t; }
