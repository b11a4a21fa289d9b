// The walking enemy family: every class walks, turns, strikes and dies by its row, and the death
// of the last enemy of its search list wins on its win levels only.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Triger_Win_Fail.h"
#include "enemy_support.h"

using namespace enemies;

namespace {

const char* deathCueOf(EnemyClass cls) {
  switch (cls) {
    case EnemyClass::Boss:
    case EnemyClass::Boss2: return "PlayBoss1_Die";
    case EnemyClass::Throw:
    case EnemyClass::Throw2: return "Boss_Throw_Die";
    case EnemyClass::Spider: return "";
    default: return "PlayGoblin_dead";
  }
}

float facing(const SceneObject& o) { return o.localScale().x > 0 ? 1.0f : -1.0f; }

std::string className(const ::testing::TestParamInfo<EnemyClass>& info) {
  return enemyRow(info.param).controller;
}

const std::vector<EnemyClass> kAllClasses = {
    EnemyClass::Boss,    EnemyClass::Boss2, EnemyClass::Goblin, EnemyClass::Goblin2,
    EnemyClass::Goblin3, EnemyClass::Goblin4, EnemyClass::Throw, EnemyClass::Throw2,
    EnemyClass::Spider};

}  // namespace

class EnemyFamily : public ::testing::TestWithParam<EnemyClass> {};

TEST_P(EnemyFamily, WalksTurnsStrikesAndDiesByItsRow) {
  const EnemyClass cls = GetParam();
  const EnemyRow& row = enemyRow(cls);
  ArenaRun run(arena(1, {enemyObject(cls, 0)}));
  run.until(0.5);
  WalkingEnemy* enemy = publishedEnemy(cls);
  ASSERT_NE(enemy, nullptr);
  SceneObject* root = run.findAny("enemy");
  ASSERT_EQ(&enemy->gameObject(), root);
  auto* rb = root->getComponent<Rigidbody>();
  auto* rig = root->getComponent<RigRenderer>();
  const float left = row.spider ? -1.0f : 1.0f;  // the spider's art faces the other way

  // Walking right: the walk holds 0.7 units a second (the ground's friction takes a little of
  // it within each step), facing right.
  root->setLocalScale({1.5f, 1.5f, 1});
  float x0 = root->position().x;
  enemy->moveRight();
  EXPECT_EQ(run.state("enemy"), row.walk);
  run.until(1.5);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0.7f);
  EXPECT_GT(root->position().x - x0, 0.55f);
  EXPECT_LT(root->position().x - x0, 0.71f);
  EXPECT_EQ(facing(*root), -left);
  EXPECT_FLOAT_EQ(std::fabs(root->localScale().x), 1.5f);  // a turn keeps the size

  // Turning back; then a stop halts it and, for the patrolling kinds, silences the patrol.
  enemy->moveLeft();
  run.step();
  EXPECT_EQ(facing(*root), left);
  EXPECT_LT(rb->velocity().x, 0);
  enemy->stopMove();
  EXPECT_EQ(run.state("enemy"), row.idle);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0);
  if (row.patrol) {
    EXPECT_EQ(patrolStopFlag(*row.patrol), row.patrolRaise == PatrolRaise::StopGloatAttack);
  }

  // The strike: the swing sounds 0.3 s later; throwers arm their stone instead.
  run.step();
  double struck = run.engine->time();
  enemy->boss_attack();
  EXPECT_EQ(run.state("enemy"), row.attack);
  if (row.patrol) { EXPECT_TRUE(patrolStopFlag(*row.patrol)); }
  run.until(struck + 0.5);
  auto swings = run.cueTimes("PlaySide_sWord");
  if (row.throwsStone) {
    EXPECT_TRUE(swings.empty());
    EXPECT_TRUE(run.findAny("enemy_stone")->getComponent<Collider>()->enabled());
  } else {
    ASSERT_EQ(swings.size(), 1u);
    EXPECT_NEAR(swings[0] - struck, 0.3, kTick + 1e-6);
  }
  EXPECT_EQ(rig->sortingOrder, row.attackOrder.value_or(20));

  // Walking after the strike: the first goblin never walks again.
  enemy->moveRight();
  run.until(struck + 1.0);
  EXPECT_EQ(std::fabs(rb->velocity().x) > 0.5f, !row.attackFreezes);
  enemy->stopMove();

  // The death: its cue, its state, its triggers silenced, drawn behind the living.
  run.step();
  double died = run.engine->time();
  enemy->player_Get_Die();
  EXPECT_EQ(run.state("enemy"), row.death);
  EXPECT_FALSE(hasTrigger(*root));
  EXPECT_FALSE(run.findAny("enemy_body")->getComponent<Collider>()->enabled());
  EXPECT_EQ(rig->sortingOrder, row.deathOrder.value_or(row.attackOrder.value_or(20)));
  for (const char* cue : {"PlayBoss1_Die", "PlayGoblin_dead", "Boss_Throw_Die"})
    EXPECT_EQ(run.cueTimes(cue).size(), std::string(cue) == deathCueOf(cls) ? 1u : 0u) << cue;
  if (row.throwsStone) { EXPECT_FALSE(run.findAny("enemy_stone")->getComponent<Collider>()->enabled()); }

  // Dead: walks are refused; throwers and the spider refuse everything, the others still stop.
  enemy->moveLeft();
  run.until(died + 0.5);
  EXPECT_NEAR(root->position().x, run.findAny("enemy")->position().x, 1e-6);
  EXPECT_LT(std::fabs(rb->velocity().x), 1e-4);
  enemy->stopMove();
  EXPECT_EQ(run.state("enemy"), row.deadIgnoresAll ? row.death : row.idle);
  enemy->player_Get_Die();
  const size_t deathCues = std::string(deathCueOf(cls)).empty() ? 0 : run.cueTimes(deathCueOf(cls)).size();
  EXPECT_EQ(deathCues, row.deadIgnoresAll || row.spider ? (row.spider ? 0u : 1u) : 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, EnemyFamily, ::testing::ValuesIn(kAllClasses), className);

TEST(EnemyManagers, AReferenceReadsEmptyOnceItsSceneIsGone) {
  {
    ArenaRun run(arena(1, {enemyObject(EnemyClass::Goblin3, 0)}));
    run.step();
    ASSERT_NE(Boss_Manager_Golbin3::Boss_Move.get(), nullptr);
    EXPECT_EQ(Boss_Manager_Golbin::Boss_Move.get(), nullptr);
    run.engine->scenes().loadSceneJson(arena(2, {}), "<empty arena>");
    run.step();
    EXPECT_EQ(Boss_Manager_Golbin3::Boss_Move.get(), nullptr);
  }
}

TEST(EnemyFamily, AThrowerWhoseStoneARuleRemovedThrowsAndDiesWithoutOne) {
  ArenaRun run(arena(40, {enemyObject(EnemyClass::Throw, 0)}));
  run.until(0.5);
  run.engine->destroy(run.findAny("enemy_stone"));  // as the player's or the girl's rules do
  run.step();
  ASSERT_EQ(run.findAny("enemy_stone"), nullptr);
  WalkingEnemy* thrower = Boss_Throw_Manager::Boss_Move.get();
  ASSERT_NE(thrower, nullptr);
  thrower->boss_attack();
  EXPECT_EQ(run.state("enemy"), "Attack");
  thrower->player_Get_Die();
  EXPECT_EQ(run.state("enemy"), "Death");
  run.until(2);
  EXPECT_EQ(run.outcomes().size(), 1u);  // the last enemy of level 40 still wins it
}

// -- the last enemy's death ------------------------------------------------------------------

namespace {

struct WinCase {
  std::string label;
  int level;
  /// Every enemy in the arena, and those killed, in this order, half a second apart.
  std::vector<EnemyClass> present;
  std::vector<EnemyClass> killed;
  bool wins;
  friend void PrintTo(const WinCase& c, std::ostream* os) { *os << c.label; }
};

std::vector<WinCase> winCases() {
  using E = EnemyClass;
  std::vector<WinCase> cases;
  for (const EnemyRow& row : enemyRows()) {
    for (int level : row.winLevels)
      cases.push_back({std::string(row.controller) + "_alone_on_" + std::to_string(level), level,
                       {row.cls}, {row.cls}, true});
    // No class lists level 42.
    cases.push_back({std::string(row.controller) + "_alone_off_its_levels", 42, {row.cls},
                     {row.cls}, false});
  }
  // Two goblins that both count: the first death leaves the other alive; the second wins.
  cases.push_back({"first_of_two_goblins", 40, {E::Goblin, E::Goblin2}, {E::Goblin}, false});
  cases.push_back({"second_of_two_goblins", 40, {E::Goblin, E::Goblin2}, {E::Goblin, E::Goblin2}, true});
  // A living thrower holds back the first goblin, whose list has throwers, not the second.
  cases.push_back({"goblin_with_thrower_alive", 40, {E::Goblin, E::Throw}, {E::Goblin}, false});
  cases.push_back({"goblin2_with_thrower_alive", 40, {E::Goblin2, E::Throw}, {E::Goblin2}, true});
  // A living spider is in nobody's list.
  cases.push_back({"goblin2_with_spider_alive", 40, {E::Goblin2, E::Spider}, {E::Goblin2}, true});
  // The bosses search "Boss" only: a second goblin ("Boss2") does not hold them back, the
  // first goblin ("Boss") does.
  cases.push_back({"boss_with_goblin2_alive", 40, {E::Boss, E::Goblin2}, {E::Boss}, true});
  cases.push_back({"boss_with_goblin_alive", 40, {E::Boss, E::Goblin}, {E::Boss}, false});
  // Level 65 is the first goblin's, not the second's.
  cases.push_back({"goblin2_on_the_first_goblins_level", 65, {E::Goblin2}, {E::Goblin2}, false});
  return cases;
}

}  // namespace

class LastEnemyWins : public ::testing::TestWithParam<WinCase> {};

TEST_P(LastEnemyWins, OnlyOnItsLevelsAndOnlyWhenNoneOfItsSearchIsAlive) {
  const WinCase& c = GetParam();
  std::vector<json> objects;
  for (size_t i = 0; i < c.present.size(); ++i)
    objects.push_back(enemyObject(c.present[i], -2.0f + 1.5f * static_cast<float>(i),
                                  "enemy" + std::to_string(i)));
  ArenaRun run(arena(c.level, objects));
  double lastDeath = 0;
  for (size_t i = 0; i < c.killed.size(); ++i) {
    run.until(0.5 * static_cast<double>(i + 1));
    ASSERT_TRUE(run.flagTimes("WIN_FLAG").empty());
    WalkingEnemy* enemy = publishedEnemy(c.killed[i]);
    ASSERT_NE(enemy, nullptr);
    lastDeath = run.engine->time();
    enemy->player_Get_Die();
  }
  run.until(lastDeath + 2);
  auto wins = run.flagTimes("WIN_FLAG");
  if (!c.wins) {
    EXPECT_TRUE(wins.empty());
    EXPECT_TRUE(run.outcomes().empty());
    return;
  }
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_NEAR(wins[0] - lastDeath, 1.0, kTick + 1e-6);
  auto happy = run.animatorTime("contentPlayer", "06_ Happy");
  ASSERT_TRUE(happy);
  EXPECT_NEAR(*happy, wins[0], 1e-6);
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "win");
}

INSTANTIATE_TEST_SUITE_P(Table, LastEnemyWins, ::testing::ValuesIn(winCases()),
                         [](const auto& info) { return info.param.label; });
