// The nine walking enemy classes and what sets them apart: one row each, read by the one
// controller (WalkingEnemy), its managers, its listeners and the scene checks.
#pragma once
#include <optional>
#include <vector>

#include "enemies/patrol_flags.h"

class SoundManagerTarvexGame;

enum class EnemyClass { Boss, Boss2, Goblin, Goblin2, Goblin3, Goblin4, Throw, Throw2, Spider };
inline constexpr int kEnemyClassCount = 9;

/// Which of the enemy's operations raise its patrol's STOP_MOVE flag.
enum class PatrolRaise {
  None,
  StopGloatAttack,  ///< stopMove, player_collect_Weapon and boss_attack
  AttackOnly,       ///< boss_attack
};

struct EnemyRow {
  EnemyClass cls;
  const char* controller;  ///< the controller's class name
  const char* manager;     ///< its manager's class name
  /// The tag the enemy's root carries, by which the death checks and explosives find it; the
  /// spider is found by its body's tag instead.
  const char* rootTag;
  // Animator states.
  const char* walk;
  const char* idle;
  const char* attack;
  const char* death;
  /// Played on death; none for the spider (its listeners play its cry).
  void (SoundManagerTarvexGame::*deathCue)();
  /// Base sorting order of the enemy's renderer while it strikes and once it is dead
  /// (none: left as it is).
  std::optional<int> attackOrder;
  std::optional<int> deathOrder;
  /// The renderer whose order changes is a rig (else a sprite renderer).
  bool rigRenderer;
  /// Once dead, every operation is ignored (throwers, spider); else only the walk.
  bool deadIgnoresAll;
  /// The spider: dead by the class-wide IS_BOSS_DIE, and its art faces the other way.
  bool spider;
  /// The patrol whose flag this enemy raises, and on which operations.
  std::optional<PatrolClass> patrol;
  PatrolRaise patrolRaise;
  /// The first goblin never walks again after its first strike.
  bool attackFreezes;
  /// Throwers arm their stone instead of swinging.
  bool throwsStone;
  /// Levels on which the death of the last enemy of the search list wins.
  std::vector<int> winLevels;
  /// Tags searched for enemies still alive, in this order.
  std::vector<const char*> searchTags;
};

const EnemyRow& enemyRow(EnemyClass cls);
/// Every row, in the order of EnemyClass.
const std::vector<EnemyRow>& enemyRows();
