/*
 * Holds one table of fixed facts for each walking enemy class: animator states, death sound,
 * sorting orders, patrol and the levels its death can win. The table is built on the first call to
 * enemyRows and returned by reference from then on, so callers share a single copy. Values are
 * matched to EnemyRow by position, so a member added in the middle of the struct needs its value
 * at the same place in every row. The search tags decide which other enemies count as still alive:
 * Boss looks for its own tag alone, while Throw looks for five.
 */
#include "enemies/enemy_kinds.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"

namespace {

using SM = SoundManagerTarvexGame;
using P = PatrolClass;

using Tags = std::vector<const char*>;

}  // namespace

// A function-local table: the type registrations read it from static initialisers.
const std::vector<EnemyRow>& enemyRows() {
  // clang-format off
  static const std::vector<EnemyRow> kRows = {
  // cls, controller, manager, rootTag, walk, idle, attack, death, deathCue,
  // attackOrder, deathOrder, rig, deadIgnoresAll, spider, patrol, raise, attackFreezes,
  // throwsStone, winLevels, searchTags
  {EnemyClass::Boss, "Boss_Move", "Boss_Manager", names::kBossTag, "Run", "Idle", "attack", "Death",
   &SM::PlayBoss1_Die, 35, 9, true, false, false, std::nullopt, PatrolRaise::None, false, false,
   {23, 39, 40, 41, 43, 88}, Tags{names::kBossTag}},
  {EnemyClass::Boss2, "Boss_Move2", "Boss_Manager2", names::kBossTag, "Run", "Idle", "attack", "Death",
   &SM::PlayBoss1_Die, 35, 9, true, false, false, std::nullopt, PatrolRaise::None, false, false,
   {23, 39, 40, 41, 43}, Tags{names::kBossTag}},
  {EnemyClass::Goblin, "Boss_Move_Goblin", "Boss_Manager_Golbin", names::kBossTag, "run", "ide", "attack",
   "die", &SM::PlayGoblin_dead, 35, 9, false, false, false, P::Goblin,
   PatrolRaise::StopGloatAttack, true, false,
   {40, 41, 43, 53, 62, 65, 66, 73, 78, 82, 87, 88, 90}, Tags{names::kBossTag, names::kBoss2Tag, names::kBoss3Tag, names::kBoss4Tag, names::kThrowerTag}},
  {EnemyClass::Goblin2, "Boss_Move_Goblin2", "Boss_Manager_Golbin2", names::kBoss2Tag, "run", "ide",
   "attack", "die", &SM::PlayGoblin_dead, 31, 9, false, false, false, P::Goblin2,
   PatrolRaise::StopGloatAttack, false, false, {40, 41, 43, 53, 62, 66, 82, 88},
   Tags{names::kBossTag, names::kBoss2Tag, names::kBoss3Tag, names::kBoss4Tag}},
  {EnemyClass::Goblin3, "Boss_Move_Goblin3", "Boss_Manager_Golbin3", names::kBoss3Tag, "run", "ide",
   "attack", "die", &SM::PlayGoblin_dead, 31, 9, false, false, false, P::Goblin3,
   PatrolRaise::StopGloatAttack, false, false, {40, 41, 43, 53, 62, 66, 82}, Tags{names::kBossTag, names::kBoss2Tag, names::kBoss3Tag, names::kBoss4Tag}},
  {EnemyClass::Goblin4, "Boss_Move_Goblin4", "Boss_Manager_Golbin4", names::kBoss4Tag, "run", "ide",
   "attack", "die", &SM::PlayGoblin_dead, 31, 9, false, false, false, P::Goblin4,
   PatrolRaise::StopGloatAttack, false, false, {40, 41, 43, 53, 62, 66}, Tags{names::kBossTag, names::kBoss2Tag, names::kBoss3Tag, names::kBoss4Tag}},
  {EnemyClass::Throw, "Boss_Throw_Move", "Boss_Throw_Manager", names::kThrowerTag, "Walk", "ide",
   "Attack", "Death", &SM::Boss_Throw_Die, std::nullopt, 9, true, true, false, P::Throw,
   PatrolRaise::AttackOnly, false, true, {40, 41, 43, 53, 62, 66, 73, 78, 83, 87, 90},
   Tags{names::kBossTag, names::kBoss2Tag, names::kBoss3Tag, names::kBoss4Tag, names::kThrowerTag}},
  {EnemyClass::Throw2, "Boss_Throw_Move2", "Boss_Throw_Manager2", names::kThrowerTag, "Walk", "ide",
   "Attack", "Death", &SM::Boss_Throw_Die, std::nullopt, std::nullopt, true, true, false,
   P::Throw2, PatrolRaise::AttackOnly, false, true, {40, 41, 43, 53, 62, 66, 73, 78, 83},
   Tags{names::kBossTag, names::kBoss2Tag, names::kBoss3Tag, names::kBoss4Tag, names::kThrowerTag}},
  {EnemyClass::Spider, "Spider_MOVE", "Spider_Manager", nullptr, "walk", "ide", "attack", "die",
   nullptr, 35, 31, true, true, true, P::Spider, PatrolRaise::StopGloatAttack, false, false,
   {40, 41, 43, 53, 62, 66, 88}, Tags{names::kBossTag, names::kBoss2Tag, names::kBoss3Tag, names::kBoss4Tag}},
  };
  // clang-format on
  return kRows;
}

// Uses the enumerator's value as the index and does not compare `cls` with the row, so the rows
// must stand in the order of EnemyClass with none left out. EnemyClass::Throw has the value 6 and
// takes the seventh row; a row inserted above it would silently give it Goblin4's settings. The
// value must be a declared enumerator, because operator[] does no range check. The reference stays
// valid because the table is static and const.
const EnemyRow& enemyRow(EnemyClass cls) { return enemyRows()[static_cast<size_t>(cls)]; }
