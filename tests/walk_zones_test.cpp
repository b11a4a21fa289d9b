// The walk zones: the player entering sends it toward a marker (with the sword when armed), to
// stop there or walk on; some send an enemy toward the player too. In level 41's zone each enemy
// entering after the player becomes the target; the weapon zone waits for the player and a weapon.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "characters/PlayerManager.h"
#include "hazards/find_weapon59.h"
#include "hazards/lisent_weapon_player_65.h"
#include "levels/find_boss41.h"
#include "levels/listener_player.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "test_support.h"

namespace {

/// The player at x -2 on a ground, a zone at `zoneX`, the marker at `markerX` and two enemies
/// ("Boss" tagged kinematic bodies) waiting far above.
std::string zoneScene(const std::string& zone, float zoneX, float markerX, const std::string& more = "") {
  return R"({"name": "zones", "objects": [
    {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [14, 0.5]}]},
    {"template": "characters/player", "position": [-2, -0.1]},
    {"id": "marker", "name": "marker", "position": [)" + std::to_string(markerX) + R"(, 0]},
    {"name": "zone", "position": [)" + std::to_string(zoneX) + R"(, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.6, 2]},
      {"type": ")" + zone + R"(", "target": {"ref": "marker"}}]},
    {"name": "enemyA", "tag": "Boss", "position": [0, 8], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]},
    {"name": "enemyB", "tag": "Boss", "position": [3, 8], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]},
    {"name": "sword", "tag": "Weapon", "position": [6, 8], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]})" +
         more + "]}";
}

class WalkZoneTest : public GameTest {
 protected:
  void load(const std::string& zone, float zoneX, float markerX, bool armed, const std::string& more = "") {
    game.loadSceneJson(zoneScene(zone, zoneX, markerX, more));
    if (armed) game.engine().scene().createObject("held")->tag = "Weapon_On_PLayer";
    game.run(0.3);
    content = game.find("contentPlayer");
  }
  /// Walking left (-1), right (+1) or standing (0), from a short look at its x.
  int walking() {
    const float before = content->position().x;
    game.run(0.15);
    const float d = content->position().x - before;
    return d < -0.03f ? -1 : d > 0.03f ? 1 : 0;
  }
  std::string state() const { return content->getComponent<Animator>()->currentState(); }
  /// Puts an enemy into the zone, above the player (it stays there).
  void enter(const char* enemy, float x) {
    game.find(enemy)->setPosition({x, 0.85f, 0});  // above the player's head
    game.run(0.1);
  }
  SceneObject* content = nullptr;
};

TEST_F(WalkZoneTest, EveryEntryOfThePlayerTurnsItTowardTheMarkerArmedOrNot) {
  for (bool armed : {false, true}) {
    SCOPED_TRACE(armed ? "armed" : "unarmed");
    load("listern_player_46", -1, -4, armed);
    EXPECT_EQ(walking(), 0);
    // The player walks right into the zone, which sends it back left toward the marker.
    PlayerManager::player_move->moveRight();
    game.run(1.5);
    EXPECT_EQ(walking(), -1);
    EXPECT_EQ(state(), armed ? "45_ Run Sword" : "13_ Run");
    // Sent right again, it meets the zone again and turns again.
    PlayerManager::player_move->moveRight();
    game.run(1.5);
    EXPECT_EQ(walking(), -1);
  }
}

TEST_F(WalkZoneTest, LevelFortyOnesZoneRetargetsToEachEnemyOnlyAfterThePlayerCame) {
  load("find_boss41", -1.2, 3, true);
  auto* zone = game.find("zone")->getComponent<find_boss41>();
  // An enemy before the player: ignored.
  enter("enemyA", -1.2);
  EXPECT_EQ(zone->target.get(), game.find("marker"));
  EXPECT_EQ(walking(), 0);
  game.find("enemyA")->setPosition({0, 8, 0});
  game.run(0.1);
  // The player walks left into the zone and is sent right, toward the marker, with its sword.
  PlayerManager::player_move->moveRight();
  game.run(1.2);
  EXPECT_EQ(walking(), 1);
  EXPECT_EQ(state(), "45_ Run Sword");
  // Now an enemy entering behind the player becomes the target: the player turns to it.
  const float px = content->position().x;
  enter("enemyA", px - 0.25f);
  EXPECT_EQ(zone->target.get(), game.find("enemyA"));
  EXPECT_EQ(walking(), -1);
  // And the next one, ahead, takes its place.
  enter("enemyB", content->position().x + 0.2f);
  EXPECT_EQ(zone->target.get(), game.find("enemyB"));
  EXPECT_EQ(walking(), 1);
}

TEST_F(WalkZoneTest, LevelFiftyNinesZoneSendsThePlayerToTheMarkerAndStopsItPlainly) {
  for (bool armed : {false, true}) {
    SCOPED_TRACE(armed ? "armed" : "unarmed");
    load("find_weapon59", -1, -3.5, armed);
    auto* zone = game.find("zone")->getComponent<find_weapon59>();
    EXPECT_TRUE(zone->istop);
    // An enemy entering is no concern of this zone.
    enter("enemyA", -1);
    EXPECT_EQ(walking(), 0);
    PlayerManager::player_move->moveRight();
    game.run(1.2);
    EXPECT_FALSE(zone->istop);
    EXPECT_EQ(walking(), -1);
    EXPECT_EQ(state(), armed ? "45_ Run Sword" : "13_ Run");
    // It stops at the marker, with the plain stop even when it carries the sword.
    game.run(3);
    EXPECT_TRUE(zone->istop);
    EXPECT_EQ(walking(), 0);
    EXPECT_NEAR(content->position().x, -3.5f, 0.3f);
  }
}

TEST_F(WalkZoneTest, LevelSixtyFivesZoneWaitsForBothThePlayerAndTheWeaponInEitherOrder) {
  for (bool weaponFirst : {true, false}) {
    SCOPED_TRACE(weaponFirst ? "weapon first" : "player first");
    load("lisent_weapon_player_65", -1, -3.5, false);
    auto* zone = game.find("zone")->getComponent<lisent_weapon_player_65>();
    if (weaponFirst) {
      enter("sword", -1);
      EXPECT_EQ(zone->weap.get(), game.find("sword"));
      EXPECT_EQ(walking(), 0);  // the weapon alone starts nothing
    }
    PlayerManager::player_move->moveRight();
    game.run(1.2);
    EXPECT_EQ(zone->playerS.get(), game.find("Player"));
    if (!weaponFirst) {
      EXPECT_EQ(walking(), 0);  // the player alone is halted in the zone
      enter("sword", -1);
    }
    EXPECT_EQ(walking(), -1);
    game.run(5);
    EXPECT_TRUE(zone->istop);
    EXPECT_EQ(walking(), 0);
    EXPECT_NEAR(content->position().x, -3.5f, 0.3f);
  }
}

TEST_F(WalkZoneTest, LevelSixtyFivesZoneTurnsThePlayerToAnEnemyThatEnters) {
  load("lisent_weapon_player_65", -1, -3.5, true);
  enter("enemyB", -1);
  EXPECT_EQ(walking(), 1);
  EXPECT_EQ(state(), "45_ Run Sword");
}

// The zones that walk the player to their marker and stop it there, one row each: whether a
// second entry walks again, and which stop (plain or the sword's) ends an armed walk.
struct StoppingZone {
  const char* zone;
  bool everyEntry;
  const char* armedStopState;
};

class StoppingZoneTest : public WalkZoneTest, public ::testing::WithParamInterface<StoppingZone> {};

TEST_P(StoppingZoneTest, TheEntryWalksThePlayerToTheMarkerAndStopsItThere) {
  const StoppingZone& c = GetParam();
  for (bool armed : {false, true}) {
    SCOPED_TRACE(armed ? "armed" : "unarmed");
    // The marker lies left of the player and the zone right of it: no stop test runs before the
    // entry, or the player walking right would be stopped at once.
    load(c.zone, -1, -3.5, armed);
    PlayerManager::player_move->moveRight();
    game.run(0.1);
    EXPECT_EQ(walking(), 1);
    game.run(1.0);
    EXPECT_EQ(walking(), -1) << "the entry turns the player toward the marker";
    game.run(4);
    EXPECT_EQ(walking(), 0);
    EXPECT_NEAR(content->position().x, -3.5f, 0.3f);
    if (armed) { EXPECT_EQ(state(), c.armedStopState); }
    // Sent through the zone again: a once-only zone lets it walk on; the others turn it back and
    // stop it at the marker again.
    PlayerManager::player_move->moveRight();
    game.run(7);
    if (c.everyEntry) {
      EXPECT_EQ(walking(), 0);
      EXPECT_NEAR(content->position().x, -3.5f, 0.3f);
    } else {
      EXPECT_EQ(walking(), 1);
      EXPECT_GT(content->position().x, 0.5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, StoppingZoneTest,
                         ::testing::Values(StoppingZone{"listener_player_ground", false, "01_ Idle"},
                                           StoppingZone{"lisnter_player_27", false, "01_ Idle"},
                                           StoppingZone{"find_boss", true, "01_ Idle"},
                                           StoppingZone{"find_boss59", true, "41_ Sword"}),
                         [](const auto& info) { return std::string(info.param.zone); });

// The boss finders send their enemy toward the player on the entry: the boss for find_boss, the
// first goblin for find_boss59, from either side.
TEST_F(WalkZoneTest, TheBossFindersSendTheirEnemyTowardThePlayer) {
  struct Case {
    const char* zone;
    const char* enemy;
    float enemyX;
  };
  for (const Case& c : {Case{"find_boss", "enemies/boss", 5}, Case{"find_boss", "enemies/boss", -6},
                        Case{"find_boss59", "enemies/goblin", 5}, Case{"find_boss59", "enemies/goblin", -6}}) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.enemy + " at " + std::to_string(c.enemyX));
    game.loadSceneJson(R"({"name": "finders", "objects": [
      {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [16, 0.5]}]},
      {"template": "characters/player", "position": [-2, -0.1]},
      {"id": "marker", "name": "marker", "position": [-3.5, 0]},
      {"name": "zone", "position": [-1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [0.6, 2]},
        {"type": ")" + std::string(c.zone) + R"(", "target": {"ref": "marker"}}]},
      {"name": "enemy", "template": ")" + c.enemy + R"(", "position": [)" + std::to_string(c.enemyX) +
                       ", 0.2]}]}");
    game.run(0.3);
    SceneObject* enemy = game.find("enemy");
    const float before = enemy->position().x;
    game.run(0.5);
    EXPECT_NEAR(enemy->position().x, before, 0.02) << "the enemy waits for the player's entry";
    PlayerManager::player_move->moveRight();
    game.run(1.2);
    const float moved = enemy->position().x - before;
    if (c.enemyX > 0)
      EXPECT_LT(moved, -0.2);
    else
      EXPECT_GT(moved, 0.2);
  }
}

// The weapon zone walks the player to the weapon whichever of the two came first; an enemy
// entering sends the player at it instead. Both are put into the zone, so that only the zone's
// command can set the standing player walking.
TEST_F(WalkZoneTest, TheWeaponZoneWalksToTheWeaponOnceBothAreInItInEitherOrder) {
  for (bool weaponFirst : {true, false}) {
    SCOPED_TRACE(weaponFirst ? "weapon first" : "player first");
    load("listener_player", 0, 0, false);
    auto* zone = game.find("zone")->getComponent<listener_player>();
    zone->target = nullptr;  // the weapon is yet to come
    if (weaponFirst) {
      enter("sword", -0.2f);
      EXPECT_EQ(zone->target.get(), game.find("sword"));
      EXPECT_EQ(walking(), 0) << "the weapon alone starts nothing";
    }
    game.find("Player")->setPosition({0.25f, -0.1f, 0});
    game.run(0.3);
    EXPECT_EQ(zone->player_on.get(), game.find("Player"));
    if (!weaponFirst) {
      EXPECT_EQ(walking(), 0) << "the player alone starts nothing";
      enter("sword", -0.2f);
    }
    EXPECT_EQ(walking(), -1);
    EXPECT_EQ(state(), "13_ Run");
  }
  load("listener_player", 0, 0, true);
  enter("enemyB", 0.2f);
  EXPECT_EQ(walking(), 1);
  EXPECT_EQ(state(), "45_ Run Sword");
}

// An enemy's body entering moves the two points to their new places, again on every entry;
// nothing else entering moves them.
TEST_F(GameTest, AnEnemyBodyEnteringMovesThePointsToTheirNewPlaces) {
  game.loadSceneJson(R"({"name": "points", "objects": [
    {"name": "zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1]},
      {"type": "change_point", "poin1": {"ref": "p1"}, "point2": {"ref": "p2"},
       "point1N": {"ref": "n1"}, "point2N": {"ref": "n2"}}]},
    {"id": "p1", "name": "p1", "position": [-3, 1]}, {"id": "p2", "name": "p2", "position": [3, 1]},
    {"id": "n1", "name": "n1", "position": [-1, -2]}, {"id": "n2", "name": "n2", "position": [2, -2]},
    {"name": "head", "tag": "Boss", "position": [0, 6], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]},
    {"name": "body", "tag": "Boss_Body", "position": [4, 6], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]}]})");
  auto at = [&](const char* name, float x, float y) {
    const Vec3 p = game.find(name)->position();
    return std::abs(p.x - x) < 1e-4f && std::abs(p.y - y) < 1e-4f;
  };
  auto visit = [&](const char* name) {
    game.find(name)->setPosition({0, 0, 0});
    game.run(0.1);
    game.find(name)->setPosition({0, 6, 0});
    game.run(0.1);
  };
  game.run(0.1);
  visit("head");
  EXPECT_TRUE(at("p1", -3, 1) && at("p2", 3, 1)) << "an enemy root is not its body";
  visit("body");
  EXPECT_TRUE(at("p1", -1, -2));
  EXPECT_TRUE(at("p2", 2, -2));
  game.find("p1")->setPosition({-3, 1, 0});
  visit("body");
  EXPECT_TRUE(at("p1", -1, -2)) << "every entry moves them";
}

}  // namespace
