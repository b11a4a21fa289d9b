// The enemies' body and head listeners: what each contact does to the enemy, when, with which
// cue and blood; and, in a real physics step, that a dead enemy hears nothing more.
#include <gtest/gtest.h>

#include "enemy_support.h"

using namespace enemies;

namespace {

struct Contact {
  const char* name;
  const char* tag;
};

struct ListenerCase {
  const char* label;
  ListenerClass listener;
  /// What touches it, in order, one tick apart; placed to the left of the listener.
  std::vector<Contact> contacts;
  bool armed = false;
  bool skipWeapon = false;
  /// Seconds after the first contact the enemy dies; negative: it lives.
  double diesAt = -1;
  /// It strikes (and turns left, toward the intruder).
  bool strikes = false;
  bool engaged = false;
  /// Blood splashes made, and the cue that must sound ("" none).
  int blood = 0;
  const char* cue = "";
  /// The other object is removed by the rule.
  bool removesOther = false;
  friend void PrintTo(const ListenerCase& c, std::ostream* os) { *os << c.label; }
};

constexpr ListenerClass kBoss = ListenerClass::boss_listener;

}  // namespace

class ListenerRules : public ::testing::TestWithParam<ListenerCase> {};

TEST_P(ListenerRules, EachContactDoesWhatTheRuleSays) {
  const ListenerCase& c = GetParam();
  const ListenerRow& row = listenerRow(c.listener);
  const EnemyRow& enemyRowOf = enemyRow(row.enemy);
  ArenaRun run(arena(1, {enemyObject(row.enemy, 0)}));
  run.until(0.5);
  if (c.armed) run.arm();
  SceneObject* listenerObject = run.findAny(row.body ? "enemy_body" : "enemy_head");
  auto* listener = listenerObject->getComponent<EnemyListener>();
  ASSERT_NE(listener, nullptr);
  ASSERT_EQ(&listener->row(), &row);
  listener->skip_weapon = c.skipWeapon;
  SceneObject* root = run.findAny("enemy");
  root->setLocalScale({-1, 1, 1});  // facing right, for the bosses and goblins
  if (enemyRowOf.spider) root->setLocalScale({1, 1, 1});

  // Walking right, so a rule that stops the enemy is seen.
  publishedEnemy(row.enemy)->moveRight();
  run.step();
  double first = run.engine->time();
  std::vector<SceneObject*> others;
  for (const Contact& contact : c.contacts) {
    SceneObject* other = run.thing(contact.name, contact.tag, {root->position().x - 1, -3});
    others.push_back(other);
    listener->onTriggerEnter(*other->getComponent<Collider>());
    run.step();
  }
  int blood = 0, live = 0;
  while (run.engine->time() < first + 2) {
    int now = run.count("blood");
    if (now > live) blood += now - live;
    live = now;
    run.step();
  }

  auto deaths = run.stateTimes("enemy", enemyRowOf.death);
  if (c.diesAt < 0) {
    EXPECT_TRUE(deaths.empty());
  } else {
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_NEAR(deaths[0] - first, c.diesAt, kTick + 1e-6);
  }
  EXPECT_EQ(!run.stateTimes("enemy", enemyRowOf.attack).empty(), c.strikes);
  if (c.strikes) { EXPECT_EQ(root->localScale().x > 0, !enemyRowOf.spider); }  // faced left
  EXPECT_EQ(listener->engaged(), c.engaged);
  EXPECT_EQ(blood, c.blood);
  if (*c.cue) { EXPECT_FALSE(run.cueTimes(c.cue).empty()) << c.cue; }
  EXPECT_EQ(run.findAny(c.contacts.back().name) == nullptr, c.removesOther);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListenerRules,
    ::testing::Values(
        // The player: unarmed, the enemy turns and strikes; armed, it dies, later by kind.
        ListenerCase{"boss_meets_unarmed_player", kBoss, {{"body", "Player_Body"}}, false, false,
                     -1, true, true},
        ListenerCase{"boss_meets_armed_player", kBoss, {{"body", "Player_Body"}}, true, false,
                     1.0, false, true, 1, "PlayBoss1_Die"},
        ListenerCase{"goblin_meets_armed_player", ListenerClass::boss_listener_goblin,
                     {{"body", "Player_Body"}}, true, false, 0.8, false, true, 0, "PlayGoblin_dead"},
        ListenerCase{"thrower_meets_unarmed_player", ListenerClass::boss_throw_listner,
                     {{"body", "Player_Body"}}, false, false, -1, true, true},
        ListenerCase{"spider_meets_armed_player", ListenerClass::spider_listener,
                     {{"body", "Player_Body"}}, true, false, 0.1, false, true},
        // Engaged, a body listener hears nothing more: the lava after the player changes nothing.
        ListenerCase{"engaged_boss_ignores_lava", kBoss,
                     {{"body", "Player_Body"}, {"DUNG_NHAM", "DynamicParticle"}}, false, false, -1,
                     true, true},
        ListenerCase{"girl", ListenerClass::boss_listener_goblin3, {{"girl_body", "Girl_Body"}},
                     false, false, -1, true, true},
        ListenerCase{"lava", kBoss, {{"DUNG_NHAM", "DynamicParticle"}}, false, false, 0, false,
                     false, 0, "Play_Hot_lava"},
        ListenerCase{"spider_in_lava", ListenerClass::spider_listener,
                     {{"DUNG_NHAM", "DynamicParticle"}}, false, false, 0, false, false, 0, "SPIDER_DIE"},
        // Poison gas kills only the first goblin and the first thrower.
        ListenerCase{"gas_on_goblin", ListenerClass::boss_listener_goblin,
                     {{"GAS_GREEN", "DynamicParticle"}}, false, false, 0},
        ListenerCase{"gas_on_boss", kBoss, {{"GAS_GREEN", "DynamicParticle"}}},
        ListenerCase{"gas_on_thrower2", ListenerClass::boss_throw_listner2,
                     {{"GAS_GREEN", "DynamicParticle"}}},
        // A weapon lying in the level: strike and gloat, without engaging.
        ListenerCase{"weapon", kBoss, {{"sword", "weapon_body"}}, false, false, -1, true, false, 0,
                     "PlayBoss_SMILE"},
        ListenerCase{"weapon_skipped", ListenerClass::boss_listener_goblin2,
                     {{"sword", "weapon_body"}}, false, true},
        ListenerCase{"spikes_on_boss", kBoss, {{"spikes", "ban_chong_body"}}, false, false, 0,
                     false, false, 1, "playSoundOpenSword"},
        ListenerCase{"spikes_on_goblin2", ListenerClass::boss_listener_goblin2,
                     {{"spikes", "ban_chong_body"}}},
        ListenerCase{"rock_on_boss2_body", ListenerClass::boss_listener2,
                     {{"rock", "circle_rock"}}, false, false, 0, false, false, 1},
        ListenerCase{"mace", ListenerClass::boss_listener_goblin4, {{"mace", "mace_body"}}, false,
                     false, 0},
        // Stones: a thrower bleeds, dies and the stone is gone; the spider dies later, the stone
        // stays.
        ListenerCase{"stone_on_thrower", ListenerClass::boss_throw_listner,
                     {{"stone", "stone_weapon"}}, false, false, 0, false, false, 1, "PlayThrowRock",
                     true},
        ListenerCase{"stone_on_spider", ListenerClass::spider_listener, {{"stone", "stone_weapon"}},
                     false, false, 0.1, false, false, 1, "SPIDER_DIE"},
        // The spider and the second goblin meet.
        ListenerCase{"enemy_on_spider", ListenerClass::spider_listener, {{"goblin", "Boss_Body"}},
                     false, false, 0.6, false, false, 1, "SPIDER_DIE"},
        ListenerCase{"spider_on_goblin2", ListenerClass::boss_listener_goblin2,
                     {{"spider", "tag_spider_boss"}}, false, false, -1, true, true},
        // Heads.
        ListenerCase{"chest_on_boss_head", ListenerClass::head_boss_listener,
                     {{"chest", "treasure_body"}}, false, false, 0, false, false, 1},
        ListenerCase{"blade_on_boss_head", ListenerClass::head_boss_listener,
                     {{"blade", "head_weapon"}}, false, false, 0, false, false, 1, "PlaySide_sWord"},
        ListenerCase{"blade_on_goblin_head", ListenerClass::head_boss_Golbin,
                     {{"blade", "head_weapon"}}},
        ListenerCase{"rock_on_boss_head", ListenerClass::head_boss_listener,
                     {{"rock", "circle_rock"}}},
        ListenerCase{"rock_on_thrower_head", ListenerClass::head_boss_throw,
                     {{"rock", "circle_rock"}}, false, false, 0},
        ListenerCase{"hanging_spikes_on_goblin2_head", ListenerClass::head_boss_Golbin2,
                     {{"spikes", "ban_chong_treo"}}, false, false, 0, false, false, 0,
                     "playSoundOpenSword"},
        ListenerCase{"hanging_spikes_on_goblin_head", ListenerClass::head_boss_Golbin,
                     {{"spikes", "ban_chong_treo"}}},
        ListenerCase{"hanging_spikes_on_spider_head", ListenerClass::head_spider_listen,
                     {{"spikes", "ban_chong_treo"}}, false, false, 0, false, false, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ListenerRules, AnEngagedBossStillDiesOfATreasureOnItsHead) {
  ArenaRun run(arena(1, {enemyObject(EnemyClass::Boss, 0)}));
  run.until(0.5);
  SceneObject* player = run.thing("body", "Player_Body", {-1, -3.5f});
  run.findAny("enemy_body")->getComponent<EnemyListener>()->onTriggerEnter(*player->getComponent<Collider>());
  SceneObject* chest = run.thing("chest", "treasure_body", {0, -2.5f});
  run.findAny("enemy_head")->getComponent<EnemyListener>()->onTriggerEnter(*chest->getComponent<Collider>());
  EXPECT_TRUE(Boss_Manager::Boss_Move->isDead());
}

// Its own stone passes through a thrower in the physics; should its body still hear of it, the
// rule passes it over: only another thrower's stone kills.
TEST(ListenerRules, AThrowersBodyPassesOverItsOwnStone) {
  for (EnemyClass cls : {EnemyClass::Throw, EnemyClass::Throw2}) {
    SCOPED_TRACE(enemyRow(cls).controller);
    ArenaRun run(arena(1, {enemyObject(cls, 0)}));
    run.until(0.5);
    SceneObject* own = run.findAny("enemy_stone");
    run.findAny("enemy_body")->getComponent<EnemyListener>()->onTriggerEnter(*own->getComponent<Collider>());
    run.step();
    EXPECT_FALSE(publishedEnemy(cls)->isDead());
    EXPECT_EQ(run.count("enemy_stone"), 1);
    EXPECT_TRUE(run.cueTimes("PlayThrowRock").empty());
  }
}

TEST(ListenerRules, TheThirdGoblinKeepsWalkingUntilItDiesOfAnArmedPlayer) {
  ArenaRun run(arena(1, {enemyObject(EnemyClass::Goblin3, 0)}));
  run.until(0.5);
  run.arm();
  WalkingEnemy* goblin = Boss_Manager_Golbin3::Boss_Move.get();
  goblin->moveRight();
  SceneObject* player = run.thing("body", "Player_Body", {1, -3.5f});
  run.findAny("enemy_body")->getComponent<EnemyListener>()->onTriggerEnter(*player->getComponent<Collider>());
  run.until(1.1);
  EXPECT_NEAR(goblin->m_rigidbody->velocity().x, 0.7f, 1e-3);
  run.until(1.4);
  EXPECT_TRUE(goblin->isDead());
}

// Two drops reach the first boss's body in the same physics step. Gas, which the boss ignores, is
// heard twice (its listener logs every contact it hears, before any guard); lava kills it with
// the first drop, which silences its colliders, and the engine drops the second contact instead
// of delivering it to a dead enemy.
namespace {

int dropsHeard(const char* matter) {
  auto drop = [matter](float x) {
    return json{{"name", matter},
                {"position", {x, kStandY + 1.2f}},
                {"components",
                 {{{"type", "Rigidbody"}, {"gravityScale", 0}},
                  {{"type", "CircleCollider"}, {"isTrigger", true}, {"radius", 0.06}}}}};
  };
  ArenaRun run(arena(1, {enemyObject(EnemyClass::Boss, 0), drop(-0.1f), drop(0.1f)}));
  run.until(0.3);
  for (SceneObject* o : run.engine->scene().allObjects())
    if (o->name == matter) o->setPosition({o->position().x, kStandY, 0});
  run.step();
  int heard = 0;
  for (auto& e : run.events("log"))
    if (e.dump().find(std::string("out_") + matter) != std::string::npos) ++heard;
  if (std::string(matter) == "DUNG_NHAM") {
    EXPECT_EQ(run.cueTimes("PlayBoss1_Die").size(), 1u);
    EXPECT_EQ(run.stateTimes("enemy", "Death").size(), 1u);
  }
  return heard;
}

}  // namespace

TEST(ListenerEngine, AnEnemyKilledByTheFirstOfTwoContactsInOneTickDoesNotHearTheSecond) {
  EXPECT_EQ(dropsHeard("GAS_GREEN"), 2);
  EXPECT_EQ(dropsHeard("DUNG_NHAM"), 1);
}
