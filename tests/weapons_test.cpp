// Weapons: the sword picked up, melted or taken by an enemy; the level-9 sword; the mace in
// lava; the clang of a weapon landing.
#include <gtest/gtest.h>

#include "characters/PlayerManager.h"
#include "enemy_support.h"
#include "hazards/Sword_listenr_9.h"
#include "hazards/mace_listen.h"
#include "hazards/sword_listent23.h"

using namespace enemies;

namespace {

/// A sword lying at x: a body with its animator, and the pickup trigger as its child.
json swordObject(float x, bool skipBody = false) {
  // With gravity off nothing pulls the sword down from y -3.8. The brace depth matters: nlohmann's
  // json reads a list made up only of string-and-value pairs as an object and any other list as an
  // array, so a dropped pair of braces changes the scene.
  return {{"name", "sword"},
          {"tag", "Weapon"},
          {"position", {x, -3.8}},
          {"components",
           {{{"type", "Rigidbody"}, {"gravityScale", 0}},
            {{"type", "BoxCollider"}, {"size", {0.5, 0.1}}},
            {{"type", "Animator"}, {"defaultState", "idle"}}}},
          {"children",
           {{{"name", "pickup"},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6, 0.3}}},
               {{"type", "sword_listent23"}, {"skip_body", skipBody}}}}}}}};
}

// Runs the arena to 0.5 s before looking up the pickup, so each test starts with the scene loaded
// and the sword lying at x 0.
struct SwordRun : ArenaRun {
  explicit SwordRun(bool skipBody = false) : ArenaRun(arena(13, {swordObject(0, skipBody)})) {
    until(0.5);
    pickup = findAny("pickup")->getComponent<sword_listent23>();
  }
  // Delivers the contact by hand instead of waiting for the physics, so the moment of touching is
  // exact and the delays below can be measured from it.
  void touch(const char* name, const char* tag) {
    SceneObject* other = thing(name, tag, {-1, -3.5f});
    pickup->onTriggerEnter(*other->getComponent<Collider>());
  }
  // Borrowed from the scene, not owned; the tests use it only while the sword still exists.
  sword_listent23* pickup = nullptr;
};

}  // namespace

TEST(Sword, ThePlayerTakesItOnce) {
  SwordRun run;
  run.touch("Player", "Player");
  // The flag is set inside the call, but the sword is looked for only after the next step. A
  // second contact can fall in between, and without the flag it would count as another pickup; the
  // single sound cue below proves it does not.
  EXPECT_TRUE(run.pickup->taken());
  run.touch("Player", "Player");  // before the sword is gone: ignored
  run.step();
  EXPECT_EQ(run.findAny("sword"), nullptr);
  EXPECT_EQ(run.state("contentPlayer"), "41_ Sword");
  EXPECT_EQ(run.cueTimes("play_collect_sword").size(), 1u);
}

TEST(Sword, LavaMeltsItAndFailsTheLevelHalfASecondLater) {
  SwordRun run;
  // Taken before the contact, so every later time is an offset from it.
  double t = run.engine->time();
  run.touch("DUNG_NHAM", "DynamicParticle");
  EXPECT_EQ(run.state("sword"), "destroy");
  EXPECT_EQ(run.cueTimes("Play_Lava_To_rock").size(), 1u);
  run.until(t + 0.6);
  auto fails = run.flagTimes("FAIL_FLAG");
  ASSERT_EQ(fails.size(), 1u);
  // The flag may be raised up to one tick off the half second, as time advances in whole ticks;
  // the 1e-6 absorbs rounding.
  EXPECT_NEAR(fails[0] - t, 0.5, kTick + 1e-6);
  EXPECT_TRUE(run.animatorTime("contentPlayer", "34_ Dizzy"));
  // The pickup outlives the failure: still active at 0.6 s after the contact, inactive by 1.1 s.
  EXPECT_TRUE(run.findAny("pickup")->activeSelf());
  run.until(t + 1.1);
  EXPECT_FALSE(run.findAny("pickup")->activeSelf());
  run.until(t + 3);
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "fail");
}

TEST(Sword, AnEnemyTakesItAwayHalfASecondLaterUnlessTheSwordSkipsBodies) {
  for (bool skip : {false, true}) {
    SwordRun run(skip);
    double t = run.engine->time();
    run.touch("goblin", "Boss_Body");
    run.until(t + 0.4);
    // At 0.4 s the sword must be there in both cases, which shows that the taking is delayed and
    // not immediate.
    EXPECT_NE(run.findAny("sword"), nullptr) << skip;
    run.until(t + 0.6);
    // Without skipping, the sword is gone at 0.6 s; with it, the same contact leaves the sword
    // lying. Neither case has raised the fail flag by then.
    EXPECT_EQ(run.findAny("sword") == nullptr, !skip) << skip;
    EXPECT_TRUE(run.flagTimes("FAIL_FLAG").empty()) << skip;
  }
}

TEST(Sword, TheFirstBossesSwordGoesToWhoeverReachesItFirst) {
  // Starts inactive, so finding it active later shows that the sword was handed over. The lying
  // sword refers to it by its id, the test finds it by its name.
  json held = {{"id", "held"}, {"name", "held_sword"}, {"tag", "Weapon_On_PLayer"}, {"active", false}};
  json lying = {{"name", "sword_9"},
                {"position", {0, -3.8}},
                {"components",
                 {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6, 0.3}}},
                  {{"type", "Sword_listenr_9"}, {"sword_player", {{"ref", "held"}}}}}}};
  for (const char* who : {"Player", "Boss1"}) {
    // A fresh arena for each taker, because the first contact uses the lying sword up.
    ArenaRun run(arena(9, {held, lying, enemyObject(EnemyClass::Boss, 2, "Boss1")}));
    run.until(0.5);
    SceneObject* other = run.findAny(who);
    run.findAny("sword_9")->getComponent<Sword_listenr_9>()->onTriggerEnter(
        *other->getComponent<Collider>());
    run.step();
    const bool player = std::string(who) == "Player";
    EXPECT_FALSE(run.findAny("sword_9")->activeSelf()) << who;
    // The player gets the held sword and the sword pose without a smile cue; the boss gets one
    // smile cue, and the held sword stays hidden.
    EXPECT_EQ(run.findAny("held_sword")->activeSelf(), player) << who;
    EXPECT_EQ(run.state("contentPlayer") == "41_ Sword", player) << who;
    EXPECT_EQ(run.cueTimes("PlayBoss_SMILE").size(), player ? 0u : 1u) << who;
  }
}

TEST(Mace, LavaPlaysItsDestroyStateAndNothingElse) {
  json mace = {{"name", "mace"},
               {"tag", "mace_body"},
               {"position", {0, -3.7}},
               {"components",
                {{{"type", "Rigidbody"}}, {{"type", "CircleCollider"}, {"radius", 0.25}},
                 {{"type", "Animator"}, {"defaultState", "idle"}}}},
               {"children",
                {{{"name", "mace_lava_trigger"},
                  {"components",
                   {{{"type", "CircleCollider"}, {"isTrigger", true}, {"radius", 0.3}},
                    {{"type", "mace_listen"}}}}}}}};
  ArenaRun run(arena(14, {mace}));
  run.until(0.5);
  // Lava and water share tag and position, so only the name can tell them apart. Water goes first,
  // while the mace is still idle and a wrong reaction would show.
  SceneObject* lava = run.thing("DUNG_NHAM", "DynamicParticle", {0, -3.2f});
  SceneObject* water = run.thing("NUOC", "DynamicParticle", {0, -3.2f});
  auto* listener = run.findAny("mace_lava_trigger")->getComponent<mace_listen>();
  listener->onTriggerEnter(*water->getComponent<Collider>());
  EXPECT_EQ(run.state("mace"), "idle");
  listener->onTriggerEnter(*lava->getComponent<Collider>());
  EXPECT_EQ(run.state("mace"), "destroy");
  EXPECT_EQ(run.cueTimes("Play_Lava_To_rock").size(), 1u);
  // Time enough for a delayed removal or failure to show up, such as the one that follows a melted
  // sword.
  run.until(3);
  EXPECT_NE(run.findAny("mace"), nullptr);
  EXPECT_TRUE(run.outcomes().empty());
}

// A weapon falling on the ground, a pin or rock clangs; on anything else it falls silent.
TEST(SoundWeapon, AWeaponClangsOnGroundPinsAndRockOnly) {
  struct Case {
    const char* floor;
    bool clangs;
  };
  // Only the floor's name differs between the cases. The sword's underside starts at -1.05 and the
  // floor's top is at -1.9, so it drops 0.85 before landing.
  for (Case c : {Case{"ground", true}, Case{"key3", true}, Case{"ROCK_slab", true},
                 Case{"wood_wall", false}}) {
    json floor = {{"name", c.floor},
                  {"position", {3, -2}},
                  {"components", {{{"type", "BoxCollider"}, {"size", {1, 0.2}}}}}};
    json sword = {{"name", "falling_sword"},
                  {"position", {3, -1}},
                  {"components",
                   {{{"type", "Rigidbody"}},
                    {{"type", "BoxCollider"}, {"size", {0.5, 0.1}}},
                    {{"type", "sound_weapon"}}}}};
    ArenaRun run(arena(14, {floor, sword}));
    run.until(1.5);
    EXPECT_EQ(!run.cueTimes("PlaySWORD_HIT").empty(), c.clangs) << c.floor;
  }
}

// A sword landing on the player while he walks arms him where he stops: the goblin that walks
// into him afterwards meets an armed player, the fight starts and the last goblin's death wins.
TEST(Sword, ASwordLandingOnAWalkingPlayerArmsHimForTheGoblinThatComesAfter) {
  json sword = {{"template", "hazards/sword"}, {"position", {-4.5, -1.2}}};
  json goblin = {{"template", "enemies/goblin"}, {"position", {-2.0, kStandY}}, {"scale", {-1, 1}}};
  ArenaRun run(arena(90, {sword, goblin}));
  // The walkers are reached through static pointers, so the arena must exist and have stepped
  // before they are sent toward each other.
  run.step();
  PlayerManager::player_move->moveRight();
  Boss_Manager_Golbin::Boss_Move->moveLeft();
  run.until(9);
  auto collected = run.animatorTime("contentPlayer", "41_ Sword");
  auto attack = run.animatorTime("contentPlayer", "42_SwordAttack");
  // Both times must be present before they are dereferenced in the comparison below.
  ASSERT_TRUE(collected);
  ASSERT_TRUE(attack) << "the goblin met the armed player without a fight";
  EXPECT_GT(*attack, *collected + 1.0);  // he stood armed a while before the goblin came
  EXPECT_FALSE(run.stateTimes("Boss_Goblin", "die").empty());
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "win");
}
