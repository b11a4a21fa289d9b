// The patrols that walk goblins, throwers and the spider between two markers, and the triggers
// that set a thrower throwing at the player: real enemy templates on a ground, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/enemy_managers.h"
#include "enemies/enemy_patrol.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/trace.h"
#include "test_support.h"

namespace {

struct PatrolCase {
  const char* patrol;
  const char* enemyTemplate;
  const char* root;  ///< the template's root name
  EnemyClass enemy;
  float y;           ///< where its root stands on the ground
  bool logsEveryFrame;
};

const PatrolCase kPatrols[] = {
    {"auto_move_goblin", "enemies/goblin", "Boss_Goblin", EnemyClass::Goblin, -0.13f, false},
    {"auto_move_goblin2", "enemies/goblin2", "Boss_Goblin2", EnemyClass::Goblin2, -0.13f, false},
    {"auto_move_goblin3", "enemies/goblin3", "Boss_Goblin3", EnemyClass::Goblin3, -0.13f, true},
    {"auto_move_goblin4", "enemies/goblin4", "Boss_Goblin4", EnemyClass::Goblin4, -0.13f, true},
    {"auto_move_throw", "enemies/thrower", "Boss_Throw", EnemyClass::Throw, 0.0f, false},
    {"auto_move_throw2", "enemies/thrower2", "Boss_Throw2", EnemyClass::Throw2, 0.0f, true},
    {"auto_run_spider", "enemies/spider", "Spider", EnemyClass::Spider, -0.27f, false},
};

std::string patrolScene(const PatrolCase& c) {
  return std::string(R"({"name": "patrol", "objects": [
    {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [12, 0.5]}]},
    {"id": "left", "name": "point_left", "position": [-1, 0]},
    {"id": "right", "name": "point_right", "position": [1, 0]},
    {"template": ")") + c.enemyTemplate + R"(", "position": [0, )" + std::to_string(c.y) + R"(],
     "components": [{"type": ")" + c.patrol + R"(", "point_left": {"ref": "left"},
                     "point_right": {"ref": "right"}, "start_move_left": true}]}]})";
}

std::string patrolName(const ::testing::TestParamInfo<PatrolCase>& info) { return info.param.patrol; }

class PatrolTest : public GameTest, public ::testing::WithParamInterface<PatrolCase> {
 protected:
  void load() {
    game.loadSceneJson(patrolScene(GetParam()));
    enemy = game.find(GetParam().root);
    ASSERT_NE(enemy, nullptr);
  }
  float x() const { return enemy->position().x; }
  /// +1 while the enemy faces left by its art's convention, -1 while it faces right.
  float facingLeft() const {
    const float sign = enemy->localScale().x > 0 ? 1.0f : -1.0f;
    return GetParam().enemy == EnemyClass::Spider ? -sign : sign;
  }
  int frameLines() const {
    int n = 0;
    for (auto& e : game.trace("log")) {
      const std::string line = e.value("line", "");
      if (line.rfind("xx", 0) == 0 && line.find(':') != std::string::npos) ++n;
    }
    return n;
  }
  SceneObject* enemy = nullptr;
};

TEST_P(PatrolTest, WalksToJustPastEachMarkerAndTurnsThere) {
  game.engine().trace().frameLog = true;
  load();
  // x each frame, and the frames where the walk turned.
  std::vector<float> turnsAt;
  float last = x(), direction = 0;
  float leftmost = last, rightmost = last;
  for (int i = 0; i < 7 * 60; ++i) {
    game.run(1.0 / 60);
    const float now = x(), step = now - last;
    if (std::abs(step) > 1e-4f) {
      const float d = step > 0 ? 1.0f : -1.0f;
      if (direction != 0 && d != direction) turnsAt.push_back(last);
      direction = d;
    }
    last = now;
    leftmost = std::min(leftmost, now);
    rightmost = std::max(rightmost, now);
    if (i == 60) { EXPECT_EQ(facingLeft(), 1.0f) << "walking left at 1 s"; }
    if (i == 180) { EXPECT_EQ(facingLeft(), -1.0f) << "walking right at 3 s"; }
  }
  // Left to -1 by 1.4 s, right to +1 by 4.3 s, and left again.
  ASSERT_EQ(turnsAt.size(), 2u);
  EXPECT_LT(turnsAt[0], -1.0f);
  EXPECT_GT(turnsAt[0], -1.05f);
  EXPECT_GT(turnsAt[1], 1.0f);
  EXPECT_LT(turnsAt[1], 1.05f);
  EXPECT_GE(leftmost, -1.05f);
  EXPECT_LE(rightmost, 1.05f);
  EXPECT_LT(x(), 0.0f);
  EXPECT_EQ(facingLeft(), 1.0f);
  // Three patrols write their x every frame, to the debug log only when it is asked for.
  if (GetParam().logsEveryFrame)
    EXPECT_GT(frameLines(), 6 * 60);
  else
    EXPECT_EQ(frameLines(), 0);
}

TEST_P(PatrolTest, AStrikeSilencesThePatrolForTheLevelAndAReloadWalksAgain) {
  load();
  game.run(1.0);
  WalkingEnemy* controller = publishedEnemy(GetParam().enemy);
  ASSERT_NE(controller, nullptr);
  controller->boss_attack();
  EXPECT_TRUE(patrolStopFlag(GetParam().enemy == EnemyClass::Spider ? PatrolClass::Spider
                                                                     : enemyRow(GetParam().enemy).patrol.value()));
  game.run(0.2);
  const float stoppedAt = x();
  game.run(3.0);  // past where it would have turned
  EXPECT_NEAR(x(), stoppedAt, 0.02f);
  // The flag outlives the scene; the patrol's start step in the next one clears it.
  load();
  game.run(1.0);
  EXPECT_LT(x(), -0.5f);
  // The per-frame lines stay out of the trace unless asked for.
  EXPECT_EQ(frameLines(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryPatrol, PatrolTest, ::testing::ValuesIn(kPatrols), patrolName);

// ---- the thrower's triggers and its stone ------------------------------------------------

/// A thrower on the right (x 2, facing left), its stone, and what the scene adds.
std::string throwScene(const std::string& objects) {
  return R"({"name": "throw", "objects": [
    {"name": "outcome", "components": [{"type": "Triger_Win_Fail"}]},
    {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [14, 0.5]}]},
    {"id": "thrower", "template": "enemies/thrower", "position": [2, 0],
     "components": {"Boss_Throw_Move": {"Stone": {"ref": "stone"}}}},
    {"id": "stone", "name": "stone", "template": "enemies/thrower_stone", "position": [1.65, -0.2],
     "components": {"RigPartFollower": {"target": {"ref": "thrower"}}}},
    )" + objects + "]}";
}

struct StoneCase {
  const char* victim;
  /// The victim and, where it is not the victim, the player the zone waits for.
  const char* objects;
  const char* dead;       ///< the object whose animator shows the death
  const char* deadState;
  const char* outcome;
  bool stoneStays;
};

const char* const kZoneAtPlayer = R"({"name": "zone", "position": [-3, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1, 2]},
      {"type": "listen_player_to_throw", "boss": {"ref": "thrower"}}]},
    {"template": "characters/player", "position": [-3, -0.1]})";

const StoneCase kStones[] = {
    {"player", R"({"name": "zone", "position": [-0.4, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1, 2]},
      {"type": "listen_player_to_throw", "boss": {"ref": "thrower"}}]},
    {"template": "characters/player", "position": [-0.4, -0.1]})",
     "contentPlayer", nullptr, "fail", false},
    {"girl", R"({"template": "characters/girl", "position": [-0.4, -0.05]}, )",
     "Girl", "die", "fail", false},
    {"second thrower", R"({"template": "enemies/thrower2", "position": [-0.4, 0], "scale": [-1, 1]}, )",
     "Boss_Throw2", "Death", "none", false},
    {"spider", R"({"template": "enemies/spider", "position": [-1.0, -0.27]}, )",
     "Spider", "die", "none", true},
};

std::string stoneName(const ::testing::TestParamInfo<StoneCase>& info) {
  std::string s = info.param.victim;
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

class StoneTest : public GameTest, public ::testing::WithParamInterface<StoneCase> {};

TEST_P(StoneTest, TheThrowerTurnsAtThePlayerInItsZoneAndItsStoneKillsWhatStandsInTheWay) {
  const StoneCase& c = GetParam();
  // Where the player is not the victim it waits in a zone far behind it.
  const std::string objects =
      std::string(c.victim) == "player" ? std::string(c.objects) : std::string(c.objects) + kZoneAtPlayer;
  game.loadSceneJson(throwScene(objects));
  SceneObject* thrower = game.find("Boss_Throw");
  ASSERT_NE(thrower, nullptr);
  game.run(0.2);
  // The player entered the zone on the first frames: the thrower faces it and throws.
  EXPECT_EQ(thrower->getComponent<Animator>()->currentState(), "Attack");
  EXPECT_GT(thrower->localScale().x, 0.0f);
  game.run(3.0);
  if (c.deadState) {
    SceneObject* dead = game.find(c.dead);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->getComponentInChildren<Animator>()->currentState(), c.deadState);
  }
  EXPECT_EQ(game.outcome(), c.outcome);
  EXPECT_EQ(game.find("stone") != nullptr, c.stoneStays);
  // The thrower itself never feels its own stone.
  EXPECT_EQ(thrower->getComponent<Animator>()->currentState(), "Attack");
}

INSTANTIATE_TEST_SUITE_P(Victims, StoneTest, ::testing::ValuesIn(kStones), stoneName);

TEST_F(GameTest, AKeyZoneThrowsOnEveryEntryOfItsKeyTurningTowardThePlayerAndIgnoresOtherNames) {
  game.loadSceneJson(throwScene(R"(
    {"name": "zone", "position": [0, 3], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1, 1]},
      {"type": "listen_throw_attack", "boss": {"ref": "thrower"}}]},
    {"template": "characters/player", "position": [-3, -0.1]},
    {"name": "key28", "position": [-5, 3], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.2, 0.2]}]},
    {"name": "key29", "position": [-5, 5], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [0.2, 0.2]}]})"));
  SceneObject* thrower = game.find("Boss_Throw");
  SceneObject* player = game.find("Player");
  auto* animator = thrower->getComponent<Animator>();
  auto through = [&](const char* key) {
    game.find(key)->setPosition({0, 3, 0});
    game.run(0.1);
    game.find(key)->setPosition({-5, 3, 0});
    game.run(0.1);
  };
  game.run(0.2);
  through("key29");
  EXPECT_EQ(animator->currentState(), "ide");
  // The player stands left: the thrower, facing left already, throws.
  thrower->setLocalScale({-1, 1, 1});
  through("key28");
  EXPECT_EQ(animator->currentState(), "Attack");
  EXPECT_GT(thrower->localScale().x, 0.0f);
  // Moved behind it, the player is faced on the next entry.
  player->setPosition({4, -0.1, 0});
  through("key28");
  EXPECT_LT(thrower->localScale().x, 0.0f);
}

}  // namespace
