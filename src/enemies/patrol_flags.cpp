/*
 * Maps a patrol class chosen at run time to its static flag, returned by reference so that
 * controllers and patrols change the same bool, and lowers all seven flags in a registered reset.
 */
#include "enemies/patrol_flags.h"

#include "platform/type_registry.h"

bool& patrolStopFlag(PatrolClass patrol) {
  switch (patrol) {
    case PatrolClass::Goblin: return auto_move_goblin::STOP_MOVE;
    case PatrolClass::Goblin2: return auto_move_goblin2::STOP_MOVE;
    case PatrolClass::Goblin3: return auto_move_goblin3::STOP_MOVE;
    case PatrolClass::Goblin4: return auto_move_goblin4::STOP_MOVE;
    case PatrolClass::Throw: return auto_move_throw::STOP_MOVE;
    case PatrolClass::Throw2: return auto_move_throw2::STOP_MOVE;
    case PatrolClass::Spider: return auto_run_spider::STOP_MOVE;
  }
  return auto_move_goblin::STOP_MOVE;
}

REGISTER_STATIC_RESET([] {
  // A new PatrolClass must be added here too, or its flag stays raised through the reset.
  for (PatrolClass p : {PatrolClass::Goblin, PatrolClass::Goblin2, PatrolClass::Goblin3,
                        PatrolClass::Goblin4, PatrolClass::Throw, PatrolClass::Throw2,
                        PatrolClass::Spider})
    patrolStopFlag(p) = false;
});
