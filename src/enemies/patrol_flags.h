// The class-wide STOP_MOVE flags of the enemy patrols, one per enemy class that patrols.
//
// The enemy controllers raise them when their enemy stops, strikes or takes a weapon; a patrol
// issues no walk requests while its flag is raised and clears it in its own start step. The
// patrol behaviours take their flag over by deriving from their PatrolStop class, so that
// `auto_move_goblin::STOP_MOVE` names the same flag before and after they exist.
#pragma once

enum class PatrolClass { Goblin, Goblin2, Goblin3, Goblin4, Throw, Throw2, Spider };

template <PatrolClass P>
struct PatrolStop {
  /// While raised the patrol issues no walk requests. False when the program starts.
  static inline bool STOP_MOVE = false;
};

using auto_move_goblin = PatrolStop<PatrolClass::Goblin>;
using auto_move_goblin2 = PatrolStop<PatrolClass::Goblin2>;
using auto_move_goblin3 = PatrolStop<PatrolClass::Goblin3>;
using auto_move_goblin4 = PatrolStop<PatrolClass::Goblin4>;
using auto_move_throw = PatrolStop<PatrolClass::Throw>;
using auto_move_throw2 = PatrolStop<PatrolClass::Throw2>;
using auto_run_spider = PatrolStop<PatrolClass::Spider>;

/// The flag of a patrol class.
bool& patrolStopFlag(PatrolClass patrol);
