// The player's simpler rule sets and the head sensor, on a small scene: something falls on the
// player, and the outcome and its delay after the player's animation tell which rule acted.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

struct VariantCase {
  const char* what;
  /// Children entries for the player ("" for the template as it is).
  const char* playerChildren;
  /// The object that falls on the player's head.
  const char* falling;
  const char* outcome;
  /// The player's animation state that marks the contact ("" when the player is not hurt).
  const char* hurtState;
  /// Seconds from that animation to the outcome.
  double outcomeAfter;
};

constexpr char kTriger2[] =
    R"({"name": "body", "active": false}, {"template": "characters/body_triger2"})";
constexpr char kTrigger23[] =
    R"({"name": "body", "active": false}, {"template": "characters/body_trigger_23"})";
constexpr char kHeadOn[] = R"({"name": "head", "active": true})";
constexpr char kLava[] =
    R"({"name": "DUNG_NHAM", "template": "LiquidPhysics/DynamicParticle", "position": [0, -2.6],
        "components": {"DynamicParticle": {"currentState": "LAVA", "particleLifeTime": 0}}})";
constexpr char kGold[] =
    R"({"name": "VANG", "template": "LiquidPhysics/DynamicParticle", "position": [0, -2.6],
        "components": {"DynamicParticle": {"currentState": "VANG", "particleLifeTime": 0}}})";
constexpr char kRock[] = R"({"name": "rock", "template": "hazards/rolling_rock", "position": [0, -1.8]})";
constexpr char kEnemy[] =
    R"({"name": "Boss1", "position": [0, -2.4], "components": [{"type": "Rigidbody"},
        {"type": "BoxCollider", "size": [0.4, 0.4]}]})";

std::string sceneWith(const VariantCase& c) {
  return std::string(R"({"name": "variant", "camera": {"size": 6.4}, "objects": [
    {"name": "outcome", "components": [{"type": "Triger_Win_Fail"}]},
    {"name": "ground", "position": [0, -4], "components": [{"type": "BoxCollider", "size": [6.4, 0.4]}]},
    {"name": "Player", "template": "characters/player", "position": [0, -3.3], "children": [)") +
         c.playerChildren + "]}, " + c.falling + "]}";
}

double firstStateTime(const GameHarness& game, const std::string& state) {
  for (auto& e : game.trace("animator"))
    if (e.value("object", "") == "contentPlayer" && e.value("state", "") == state)
      return e["t"].get<double>();
  return -1;
}

class PlayerVariantTest : public GameTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(PlayerVariantTest, WhatFallsOnThePlayerDecidesByTheRuleSetItCarries) {
  const VariantCase& c = GetParam();
  game.loadSceneJson(sceneWith(c));
  game.run(5);
  ASSERT_EQ(game.outcome(), c.outcome);
  if (*c.hurtState == 0) return;
  const double hurt = firstStateTime(game, c.hurtState);
  ASSERT_GT(hurt, 0) << "the player never played " << c.hurtState;
  EXPECT_NEAR(game.outcomeTime() - hurt, c.outcomeAfter, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerVariantTest,
    ::testing::Values(
        // Lava met solidly kills at once, the fail 0.2 s later.
        VariantCase{"triger2_lava", kTriger2, kLava, "fail", "38_ Dead", 0.2},
        VariantCase{"triger2_gold", kTriger2, kGold, "win", "06_ Happy", 0.0},
        // An enemy by its name, unarmed: dead at 0.3 s, the fail 0.5 s after that.
        VariantCase{"trigger_23_enemy", kTrigger23, kEnemy, "fail", "38_ Dead", 0.5},
        VariantCase{"trigger_23_gold", kTrigger23, kGold, "win", "06_ Happy", 0.0},
        // The main body rules know no enemy by name alone.
        VariantCase{"main_rules_enemy_name", "", kEnemy, "none", "", 0},
        // The head sensor: a rock on the head kills and fails in the same frame.
        VariantCase{"head_on_rock", kHeadOn, kRock, "fail", "38_ Dead", 0.0},
        VariantCase{"head_off_rock", "", kRock, "none", "", 0}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
