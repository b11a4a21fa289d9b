// The walk zones toward a weapon: `listen_weapon` sends the player to the weapon's place once and
// then at every enemy that enters, stopping each walk at its target; `move_to_weapon` starts the
// first boss and the player racing to the weapon's place, and stops neither.
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerManager.h"
#include "hazards/listen_weapon.h"
#include "hazards/move_to_weapon.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "test_support.h"

namespace {

std::string num(float v) { return std::to_string(v); }

/// The player at `playerX` on a wide ground, a zone at `zoneX` with its marker at `markerX`
/// (no marker when NaN), the first boss standing at `bossX`, and a sword and a second "Boss"
/// (a kinematic block) waiting far above.
std::string zoneScene(const std::string& zone, float playerX, float zoneX, float markerX,
                      float bossX, const std::string& zoneFields = "") {
  const bool marker = markerX == markerX;
  return R"({"name": "weapon_walks", "objects": [
    {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [30, 0.5]}]},
    {"template": "characters/player", "position": [)" + num(playerX) + R"(, -0.1]},
    {"id": "marker", "name": "marker", "position": [)" + num(marker ? markerX : 0) + R"(, 0]},
    {"name": "zone", "position": [)" + num(zoneX) + R"(, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.6, 2]},
      {"type": ")" + zone + R"(")" + (marker ? R"(, "target": {"ref": "marker"})" : "") +
         zoneFields + R"(}]},
    {"name": "Boss1", "template": "enemies/boss", "position": [)" + num(bossX) + R"(, -0.1]},
    {"name": "enemyB", "tag": "Boss", "position": [3, 8], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]},
    {"name": "sword", "tag": "Weapon", "position": [6, 8], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.3, 0.3]}]}]})";
}

constexpr float kNoMarker = __builtin_nanf("");

class WeaponWalkTest : public GameTest {
 protected:
  void load(const std::string& zone, float playerX, float zoneX, float markerX, float bossX,
            bool armed = false, const std::string& zoneFields = "") {
    game.loadSceneJson(zoneScene(zone, playerX, zoneX, markerX, bossX, zoneFields));
    if (armed) game.engine().scene().createObject("held")->tag = "Weapon_On_PLayer";
    game.run(0.3);
    content = game.find("contentPlayer");
    boss = game.find("Boss1");
  }
  /// Walking left (-1), right (+1) or standing (0), from a short look at an object's x.
  int walking(SceneObject* o) {
    const float before = o->position().x;
    game.run(0.15);
    const float d = o->position().x - before;
    return d < -0.03f ? -1 : d > 0.03f ? 1 : 0;
  }
  int playerWalking() { return walking(content); }
  std::string state() const { return content->getComponent<Animator>()->currentState(); }
  /// Puts an object into the zone, above the player's head (it stays there).
  void enter(const char* name, float x) {
    game.find(name)->setPosition({x, 0.85f, 0});
    game.run(0.1);
  }
  /// Sends the player right, into a zone to its right.
  void walkIn(double seconds = 1.2) {
    PlayerManager::player_move->moveRight();
    game.run(seconds);
  }
  SceneObject* content = nullptr;
  SceneObject* boss = nullptr;
};

TEST_F(WeaponWalkTest, TheWeaponSendsThePlayerOnThePlainWalkOnceAndItStopsAtTheMarker) {
  for (bool armed : {false, true}) {
    SCOPED_TRACE(armed ? "armed" : "unarmed");
    load("listen_weapon", -2, -1, -3.5, 12, armed);
    auto* zone = game.find("zone")->getComponent<listen_weapon>();
    enter("sword", -1);
    EXPECT_TRUE(zone->start_move);
    EXPECT_EQ(playerWalking(), -1);
    EXPECT_EQ(state(), "13_ Run");  // the plain walk, sword or not
    game.run(3);
    EXPECT_TRUE(zone->istop);
    EXPECT_EQ(playerWalking(), 0);
    EXPECT_NEAR(content->position().x, -3.5f, 0.3f);
    // A second weapon entering starts nothing: the player, sent right, walks on.
    game.find("sword")->setPosition({6, 8, 0});
    game.run(0.1);
    PlayerManager::player_move->moveRight();
    game.run(0.6);
    enter("sword", -1);
    game.run(0.2);
    EXPECT_EQ(playerWalking(), 1);
  }
}

TEST_F(WeaponWalkTest, AWeaponEntryStartsNothingWhenTheWalkIsPresetOrTheMarkerMissing) {
  struct Case {
    const char* name;
    float marker;
    const char* fields;
  };
  for (const Case& c : {Case{"preset walk", -3.5f, R"(, "start_move": true)"},
                        Case{"no marker", kNoMarker, ""}}) {
    SCOPED_TRACE(c.name);
    load("listen_weapon", -2, -1, c.marker, 12, false, c.fields);
    enter("sword", -1);
    EXPECT_EQ(playerWalking(), 0);
  }
}

TEST_F(WeaponWalkTest, EveryEnemyEnteringRetargetsTheArmedWalkWhichStopsAtIt) {
  load("listen_weapon", -2, -1, -2.5, 12, true);
  auto* zone = game.find("zone")->getComponent<listen_weapon>();
  enter("sword", -1);
  game.run(2);
  ASSERT_TRUE(zone->istop);
  // An enemy comes into the zone, right of the player: the player walks at it, sword in hand.
  enter("enemyB", -1);
  EXPECT_EQ(zone->target.get(), game.find("enemyB"));
  EXPECT_FALSE(zone->istop);
  EXPECT_EQ(playerWalking(), 1);
  EXPECT_EQ(state(), "45_ Run Sword");
  // It stops under the enemy with the sword stop.
  game.run(3.5);
  EXPECT_TRUE(zone->istop);
  EXPECT_EQ(playerWalking(), 0);
  EXPECT_EQ(state(), "41_ Sword");
  EXPECT_NEAR(content->position().x, -1, 0.3f);
  // The same enemy entering again, now left of the player, turns it again.
  game.find("enemyB")->setPosition({3, 8, 0});
  game.run(0.1);
  enter("enemyB", content->position().x - 0.25f);
  EXPECT_FALSE(zone->istop);
  EXPECT_EQ(playerWalking(), -1);
}

TEST_F(WeaponWalkTest, TheBossEnteringWalksTowardTheMarkerOnWhicheverSide) {
  for (float marker : {-1.0f, 3.0f}) {
    SCOPED_TRACE(marker);
    // The boss stands in the zone from the start; the player waits far off.
    load("move_to_weapon", -9, 1, marker, 1);
    EXPECT_TRUE(game.find("zone")->getComponent<move_to_weapon>()->start_move);
    EXPECT_EQ(walking(boss), marker < 1 ? -1 : 1);
    // Nothing stops it at the marker: it walks on past it.
    game.run(4);
    EXPECT_EQ(walking(boss), marker < 1 ? -1 : 1);
    EXPECT_GT(std::abs(boss->position().x - 1), std::abs(marker - 1) + 0.3f);
  }
}

TEST_F(WeaponWalkTest, ThePlayerEnteringWalksPlainlyTowardTheMarkerAndOnPastIt) {
  load("move_to_weapon", -2, -1, 0, 12, true);
  walkIn(0.9);
  EXPECT_TRUE(game.find("zone")->getComponent<move_to_weapon>()->start_move);
  EXPECT_EQ(playerWalking(), 1);
  EXPECT_EQ(state(), "13_ Run");
  game.run(3);
  EXPECT_EQ(playerWalking(), 1);
  EXPECT_GT(content->position().x, 0.4f);
  EXPECT_EQ(walking(boss), 0);  // the player's entry leaves the boss alone
}

TEST_F(WeaponWalkTest, WithoutAMarkerTheBossAndThePlayerGoForEachOther) {
  // The player to the right of the boss, the boss in the zone at the start: it walks right at
  // the player, and the player, entering after, walks left at the boss, not toward itself.
  load("move_to_weapon", 3, -1, kNoMarker, -1);
  auto* zone = game.find("zone")->getComponent<move_to_weapon>();
  EXPECT_EQ(zone->target.get(), game.find("Player"));
  EXPECT_EQ(walking(boss), 1);
  zone->onTriggerEnter(*game.find("Player")->getComponent<Collider>());
  EXPECT_EQ(zone->target.get(), boss);
  EXPECT_EQ(playerWalking(), -1);
}

}  // namespace
