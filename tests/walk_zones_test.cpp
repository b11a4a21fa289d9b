// The walk zones of levels 41 and 46: the player entering sends it toward a marker (with the
// sword when armed); in level 41's zone, each enemy entering after the player becomes the target.
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerManager.h"
#include "hazards/find_weapon59.h"
#include "hazards/lisent_weapon_player_65.h"
#include "levels/find_boss41.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "test_support.h"

namespace {

/// The player at x -2 on a ground, a zone at `zoneX`, the marker at `markerX` and two enemies
/// ("Boss" tagged kinematic bodies) waiting far above.
std::string zoneScene(const std::string& zone, float zoneX, float markerX) {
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
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]}]})";
}

class WalkZoneTest : public GameTest {
 protected:
  void load(const std::string& zone, float zoneX, float markerX, bool armed) {
    game.loadSceneJson(zoneScene(zone, zoneX, markerX));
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

}  // namespace
