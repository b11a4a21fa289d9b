// The zone scripts of the last levels: the thrower that waits before it listens (level 80), the
// pin-fired throwers (levels 76 and 77), the switch that drops the spike board (77), the zone that
// sends two goblins at the player (82) and the zone that calls the goblin over (80). Each runs in a
// small arena of its level.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "enemy_support.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"

namespace {

using namespace enemies;

/// A trigger zone with a kinematic body (things placed in it are found at once) and a script.
json zone(const std::string& name, Vec2 at, json script, Vec2 size = {1, 2}) {
  // The body and the script sit in one component list under a name but no "id", so the tests reach
  // a zone with find(name), while markers and enemies that a script refers to carry an id.
  return {{"name", name},
          {"position", {at.x, at.y}},
          {"components",
           {{{"type", "Rigidbody"}, {"bodyType", "kinematic"}},
            {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {size.x, size.y}}},
            std::move(script)}}};
}

json marker(const std::string& name, float x) {
  // A marker has no components: it is only a position at standing height that a script's {"ref":
  // ...} finds by its id.
  return {{"name", name}, {"id", name}, {"position", {x, kStandY}}};
}

/// A thrower standing at x 2, facing right (a thrower faces left at scale +1).
json throwerAt(float x = 2) {
  json t = enemyObject(EnemyClass::Throw, x, "thrower");
  // The scripts' "boss" reference is resolved through this id, so it must match the "thrower"
  // written in each zone's json.
  t["id"] = "thrower";
  t["scale"] = {-1, 1};
  return t;
}

/// Each time the thrower started its throw.
size_t throws(const ArenaRun& run) { return run.stateTimes("thrower", "Attack").size(); }

}  // namespace

TEST(LateLevelScripts, TheLevel80ThrowerIgnoresThePlayerForItsFirstSecondsThenThrowsAtPlayerAndSpider) {
  ArenaRun run(arena(80, {throwerAt(),
                          zone("zone", {-5, kStandY}, {{"type", "listern_throw_80"}, {"boss", {{"ref", "thrower"}}}}),
                          enemyObject(EnemyClass::Spider, 5, "spider")}));
  // until() takes the arena's absolute time, not a duration; the waits below are the differences
  // between successive calls.
  run.until(0.7);
  EXPECT_EQ(throws(run), 0u) << "the player stood in the zone from the start, but it is not ready";
  SceneObject* player = run.engine->find("Player");
  // The zone is 1 wide around x -5 and so ends at -4.5; x -1 is well clear of it. The 0.3 s spent
  // outside let the physics see the exit, without which the return would not count as a new entry.
  player->setPosition({-1, kStandY, 0});  // out of the zone ...
  run.until(1.0);
  player->setPosition({-5, kStandY, 0});  // ... and back in, now that it listens
  run.until(1.2);
  ASSERT_EQ(throws(run), 1u);
  SceneObject* thrower = run.engine->find("thrower");
  // The thrower at x 2 began at scale -1, so a positive scale here can only come from turning
  // toward the player at x -5.
  EXPECT_GT(thrower->localScale().x, 0.0f) << "faces the player on its left";

  // The spider's body entering makes it face the spider, on its right.
  SceneObject* spider = run.engine->find("spider");
  // The zone is moved onto the spider, not the spider into the zone. The thrower was just left
  // facing the other way, so a negative scale proves a second turn.
  run.engine->find("zone")->setPosition({5, kStandY, 0});
  run.until(1.4);
  EXPECT_LT(thrower->localScale().x, 0.0f) << "faces the spider at x " << spider->position().x;
}

// playerWalks picks the level (77 or 76), whether the script gets a "target_move", and which end
// position the player is held to.
struct PinThrowCase {
  const char* script;
  bool playerWalks;
};

class PinThrow : public ::testing::TestWithParam<PinThrowCase> {};

TEST_P(PinThrow, EachPassOfThePinTurnsTheThrowerTowardTheMarkerAndThrowsAgain) {
  const PinThrowCase& c = GetParam();
  json script = {{"type", c.script}, {"nameKey", "key_gate"}, {"boss", {{"ref", "thrower"}}},
                 {"target", {{"ref", "aim"}}}};
  if (c.playerWalks) script["target_move"] = {{"ref", "exit"}};
  // The zone covers -0.5 to 0.5 both ways around the origin, so a pin created at {0, 0} is inside
  // it from its first step.
  ArenaRun run(arena(c.playerWalks ? 77 : 76, {throwerAt(), marker("aim", 5), marker("exit", -1),
                                               zone("zone", {0, 0}, script, {1, 1})}));
  run.until(0.2);
  // This pin has the same tag and place as the right one; only its name differs from "nameKey".
  SceneObject* wrong = run.thing("key_other", "Untagged", {0, 0});
  run.until(0.4);
  EXPECT_EQ(throws(run), 0u) << "another pin's pass does nothing";
  run.engine->destroy(wrong);

  SceneObject* thrower = run.engine->find("thrower");
  // throwerAt() already faces right, toward the marker at x 5. Turning it away first makes the
  // facing check below depend on the script.
  thrower->setLocalScale({1, 1, 1});  // facing left, away from the marker
  for (int pass = 1; pass <= 2; ++pass) {
    SceneObject* pin = run.thing("key_gate", "Untagged", {0, 0});
    // Pass 1 puts its pin in at 0.4, checks at 1.0 and ends at 1.2; pass 2 puts its pin in at 1.2,
    // checks at 1.6 and ends at 1.8.
    run.until(0.6 * pass + 0.4);
    EXPECT_EQ(throws(run), static_cast<size_t>(pass)) << "pass " << pass;
    EXPECT_LT(thrower->localScale().x, 0.0f) << "faces the marker on its right";
    // The pin is removed so that the next one enters an empty zone, and the thrower is turned away
    // and put back to "ide" so that the next pass has to turn it and start "Attack" anew.
    run.engine->destroy(pin);
    thrower->setLocalScale({1, 1, 1});
    thrower->getComponent<Animator>()->play("ide");
    run.until(0.6 * pass + 0.6);
  }
  // The player starts at x -5 and the exit marker is at -1, so passing -4.5 means at least half a
  // unit walked toward it.
  SceneObject* content = run.engine->find("contentPlayer");
  if (c.playerWalks)
    EXPECT_GT(content->position().x, -4.5f) << "the player walks right, toward the exit marker";
  else
    EXPECT_NEAR(content->position().x, -5.0f, 0.05f) << "the player stays";
}

INSTANTIATE_TEST_SUITE_P(Levels, PinThrow,
                         ::testing::Values(PinThrowCase{"listenKey76", false}, PinThrowCase{"listenKey77", true}),
                         [](const auto& info) { return std::string(info.param.script); });

struct SwitchCase {
  const char* name;
  const char* tag;
  bool throws;
};

class Switch77 : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switch77, WhatTouchesTheZoneThrowsTheSwitchAndTheSpikeBoardFalls) {
  const SwitchCase& c = GetParam();
  // The kinematic body holds the board at y 1 until the script releases it; a dynamic one would
  // fall in every case and prove nothing.
  json board = {{"name", "board"}, {"id", "board"}, {"template", "hazards/spike_board_hanging"},
                {"position", {3, 1}}, {"components", {{"Rigidbody", {{"bodyType", "kinematic"}}}}}};
  json lever = {{"name", "lever"}, {"id", "lever"}, {"template", "hazards/switch"}, {"position", {0, 0}}};
  ArenaRun run(arena(77, {board, lever,
                          zone("zone", {0, 0}, {{"type", "switch_listen_77"},
                                                 {"switch_chong", {{"ref", "lever"}}},
                                                 {"ban_chong", {{"ref", "board"}}}}, {1, 1})}));
  run.until(0.2);
  run.thing(c.name, c.tag, {0, 0});
  run.until(1.2);
  EXPECT_EQ(run.state("lever") == "on_switch", c.throws);
  EXPECT_EQ(run.findAny("lever_on")->activeSelf(), c.throws) << "the lever shows its state";
  EXPECT_EQ(run.findAny("lever_off")->activeSelf(), !c.throws);
  EXPECT_EQ(run.cueTimes("TURN_ON_SWITCH").size(), c.throws ? 1u : 0u);
  const float y = run.engine->find("board")->position().y;
  if (c.throws)
    EXPECT_LT(y, 0.5f) << "the released board falls";
  else
    EXPECT_FLOAT_EQ(y, 1.0f) << "the board keeps hanging";
}

// "key_spin" counts by its name, the next three by their tags. "key_spin2" shows that the name
// must match whole, and "crate" that an untagged thing with another name does nothing.
INSTANTIATE_TEST_SUITE_P(Touches, Switch77,
                         ::testing::Values(SwitchCase{"key_spin", "Untagged", true},
                                           SwitchCase{"body", "Player_Body", true},
                                           SwitchCase{"rock", "circle_rock", true},
                                           SwitchCase{"goblin_body", "Boss_Body", true},
                                           SwitchCase{"key_spin2", "Untagged", false},
                                           SwitchCase{"crate", "Untagged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LateLevelScripts, TheLevel82ZoneSendsEachGoblinByTheFirstGoblinsSideOfThePlayer) {
  // The first goblin (tag "Boss") stands right of the player, the third on its left: both are
  // sent left, since both decisions read the first goblin's x.
  auto scene = [](bool withBoss) {
    // The player stands at x 0, between goblin 3 at -3 and the first goblin at 3, and the zone at
    // -5 starts out empty.
    std::vector<json> objects{enemyObject(EnemyClass::Goblin3, -3, "goblin3"),
                              zone("zone", {-5, kStandY}, {{"type", "listner_boss_82"}}, {1, 2})};
    if (withBoss) objects.push_back(enemyObject(EnemyClass::Goblin, 3, "goblin"));
    return arena(82, objects, 0);
  };
  ArenaRun run(scene(true));
  run.until(0.2);
  SceneObject* goblin3 = run.engine->find("goblin3");
  goblin3->setPosition({-5, kStandY, 0});  // its root (tag "Boss3") enters
  run.until(0.4);
  EXPECT_EQ(run.state("goblin3"), "run");
  const float entered = goblin3->position().x;
  run.until(0.5);
  EXPECT_LT(goblin3->position().x, entered) << "goblin 3 walks left, away from the player";
  EXPECT_EQ(run.state("goblin"), "ide") << "the player has not entered yet";
  run.engine->find("Player")->setPosition({-5, kStandY, 0});
  run.until(0.8);
  EXPECT_EQ(run.state("goblin"), "run");

  ArenaRun lone(scene(false));
  lone.until(0.2);
  lone.engine->find("goblin3")->setPosition({-5, kStandY, 0});
  lone.until(0.4);
  // Goblin 3 is taken out before the player goes in, so both kinds of entry have happened by the
  // check and neither may have sent it.
  lone.engine->find("goblin3")->setPosition({-3, kStandY, 0});
  lone.engine->find("Player")->setPosition({-5, kStandY, 0});
  lone.until(0.6);
  EXPECT_EQ(lone.state("goblin3"), "ide") << "no goblin tagged Boss: nobody is sent";
}

struct GoblinCallCase {
  const char* name;
  float goblinX;
  float callX;  ///< where the zone stands and the player steps in
  std::optional<float> targetX;
};

class GoblinCall80 : public ::testing::TestWithParam<GoblinCallCase> {};

TEST_P(GoblinCall80, ThePlayerSteppingInSendsTheGoblinTowardHimUntilItsMarker) {
  const GoblinCallCase& c = GetParam();
  json script = {{"type", "move_boss_80"}};
  std::vector<json> objects{enemyObject(EnemyClass::Goblin, c.goblinX, "goblin")};
  if (c.targetX) {
    objects.push_back(marker("target", *c.targetX));
    script["target"] = {{"ref", "target"}};
  }
  objects.push_back(zone("zone", {c.callX, kStandY}, script, {0.6, 2}));
  // The player starts at x -6.5, outside the zone in each case (-2, 1 and -1), so the goblin is
  // not called before he is moved.
  ArenaRun run(arena(80, objects, -6.5f));
  run.until(0.4);
  EXPECT_EQ(run.state("goblin"), "ide") << "nobody called it yet";
  SceneObject* player = run.engine->find("Player");
  player->setPosition({c.callX, kStandY, 0});
  run.until(0.6);
  EXPECT_EQ(run.state("goblin"), "run");

  SceneObject* goblin = run.engine->find("goblin");
  const bool walksLeft = c.goblinX > c.callX;
  if (c.targetX) {
    // The walk is reckoned at 0.7 units a second, plus half a second of slack: from 3 to the
    // marker at 0.5 is 2.5 / 0.7, about 3.6 s, so the check comes at about 4.7 s.
    run.until(0.6 + std::abs(c.goblinX - *c.targetX) / 0.7 + 0.5);
    const float x = goblin->position().x;
    EXPECT_EQ(run.state("goblin"), "ide") << "stopped at its marker";
    EXPECT_NEAR(x, *c.targetX, 0.05f);
    // Together with the tolerance above, this allows a small overshoot but no stopping short:
    // walking left to 0.5, x must end between 0.45 and 0.5.
    EXPECT_TRUE(walksLeft ? x <= *c.targetX : x >= *c.targetX) << "stops once it reaches the marker, at x " << x;
    run.until(run.engine->time() + 1.0);
    EXPECT_FLOAT_EQ(goblin->position().x, x) << "and stays there";
  } else {
    // With no marker the time is reckoned to the player's own place: 3.5 / 0.7 is 5 s, so the
    // check comes at 6.1 s.
    run.until(0.6 + std::abs(c.goblinX - c.callX) / 0.7 + 0.5);
    EXPECT_EQ(run.stateTimes("goblin", "attack").size(), 1u) << "walks on until it meets the player";
  }
}

// Each marker lies between the goblin and the player, so a goblin that ignored it would walk on
// past the tolerance toward him.
INSTANTIATE_TEST_SUITE_P(
    Sides, GoblinCall80,
    ::testing::Values(GoblinCallCase{"FromTheRightToItsMarker", 3.0f, -2.0f, 0.5f},
                      GoblinCallCase{"FromTheLeftToItsMarker", -5.0f, 1.0f, -2.5f},
                      GoblinCallCase{"WithoutAMarkerOnToThePlayer", 2.5f, -1.0f, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
