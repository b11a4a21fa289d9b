// The treasure chest, its landing sound, the gold zones and the treasure walks, run headless on
// small scenes with the real player, particles and outcome controller.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "characters/PlayerManager.h"
#include "hazards/listen_treasure_61.h"
#include "platform/scene_object.h"
#include "test_support.h"

namespace {

std::filesystem::path hazardScene(const std::string& file) { return fixturePath("hazards") / file; }

/// Trace events of a kind that match a field value.
std::vector<nlohmann::json> eventsWhere(const GameHarness& game, const std::string& kind,
                                        const std::string& field, const std::string& value) {
  std::vector<nlohmann::json> out;
  for (auto& e : game.trace(kind))
    if (e.value(field, "") == value) out.push_back(e);
  return out;
}

/// Time of the first animator change of `object` to `state`, or -1.
double stateTime(const GameHarness& game, const std::string& object, const std::string& state) {
  for (auto& e : game.trace("animator"))
    if (e.value("object", "") == object && e.value("state", "") == state) return e["t"].get<double>();
  return -1;
}

/// Time of the last animator change of `object` to `state`, or -1.
double lastStateTime(const GameHarness& game, const std::string& object, const std::string& state) {
  double t = -1;
  for (auto& e : game.trace("animator"))
    if (e.value("object", "") == object && e.value("state", "") == state) t = e["t"].get<double>();
  return t;
}

int cueCount(const GameHarness& game, const std::string& cue) {
  return static_cast<int>(eventsWhere(game, "cue", "name", cue).size());
}

int flagCount(const GameHarness& game, const std::string& flag) {
  return static_cast<int>(eventsWhere(game, "flag", "flag", flag).size());
}

SceneObject* anyObject(GameHarness& game, const std::string& name) {
  for (auto* o : game.engine().scene().allObjects())
    if (o->name == name) return o;
  return nullptr;
}

class TreasureTest : public GameTest {};

TEST_F(TreasureTest, ChestFallingOnThePlayerOpensShowsItsEffectAndWins) {
  game.loadSceneFile(hazardScene("chest_on_player.json"));
  SceneObject* effect = anyObject(game, "effect");
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->activeSelf());
  game.run(5);

  double opened = stateTime(game, "chest", "open_box");
  ASSERT_GT(opened, 0) << "the chest never opened";
  EXPECT_TRUE(effect->activeSelf());
  auto coins = eventsWhere(game, "cue", "name", "PlayCollectCoin");
  ASSERT_FALSE(coins.empty());
  EXPECT_NEAR(coins.front()["t"].get<double>() - opened, 0.3, 0.02);
  // The win itself is the player's body rule: 1.8 s after the touch, then the controller.
  EXPECT_EQ(game.outcome(), "win");
  EXPECT_NEAR(game.outcomeTime() - opened, 1.8, 0.1);
  EXPECT_EQ(stateTime(game, "chest", "destroy"), -1);
}

TEST_F(TreasureTest, LavaMeltsTheChestAndFailsTheLevel) {
  game.loadSceneFile(hazardScene("chest_in_lava.json"));
  SceneObject* chest = game.find("chest");
  ASSERT_NE(chest, nullptr);
  game.run(4);

  double melted = stateTime(game, "chest", "destroy");
  ASSERT_GT(melted, 0) << "the lava never reached the chest";
  EXPECT_GE(cueCount(game, "Play_Lava_To_rock"), 1);
  EXPECT_EQ(game.outcome(), "fail");
  // The fail is raised 0.5 s after the lava, the controller takes it on its next frame.
  auto fails = eventsWhere(game, "flag", "flag", "FAIL_FLAG");
  ASSERT_FALSE(fails.empty());
  EXPECT_NEAR(fails.front()["t"].get<double>() - melted, 0.5, 0.02);
  EXPECT_GT(stateTime(game, "contentPlayer", "34_ Dizzy"), 0) << "the player's oh-no death";
  // One second after the lava the chest is gone from the level.
  EXPECT_EQ(game.find("chest"), nullptr);
  EXPECT_FALSE(chest->activeSelf());
}

TEST_F(TreasureTest, TwoLavaParticlesAskForTheFailTwiceButOneOutcomeIsShown) {
  game.loadSceneFile(hazardScene("chest_in_lava.json"));
  game.run(4);
  // Both particles land on the chest at about the same moment: two melt sequences.
  EXPECT_EQ(flagCount(game, "FAIL_FLAG"), 2);
  EXPECT_EQ(game.trace("outcome").size(), 1u);
  EXPECT_EQ(game.outcome(), "fail");
}

TEST_F(TreasureTest, LavaOnAnOpenedChestStillFailsAndTheLaterWinIsOnlyAFlag) {
  game.loadSceneFile(hazardScene("chest_opened_then_lava.json"));
  game.run(4);
  double opened = stateTime(game, "chest", "open_box");
  double melted = stateTime(game, "chest", "destroy");
  ASSERT_GE(opened, 0);
  ASSERT_GT(melted, opened);
  EXPECT_EQ(game.outcome(), "fail");
  // The pending win from the player's touch (one per chest collider it met) is not cancelled by
  // the melt: it is still asked for, too late to be taken.
  auto wins = eventsWhere(game, "flag", "flag", "WIN_FLAG");
  ASSERT_FALSE(wins.empty());
  EXPECT_NEAR(wins.front()["t"].get<double>() - opened, 1.8, 0.05);
  auto fails = eventsWhere(game, "flag", "flag", "FAIL_FLAG");
  ASSERT_FALSE(fails.empty());
  EXPECT_GT(wins.front()["t"].get<double>(), fails.front()["t"].get<double>());
}

// Gold zone: the player walks to the gold once both have entered, whichever came first.
struct ZoneCase {
  const char* label;
  float playerY;  ///< the player drops in from here
  float goldY;    ///< the gold drops in from here
};

class GoldZoneTest : public TreasureTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(GoldZoneTest, PlayerWalksToTheGoldAtTheSecondArrivalAndWins) {
  const ZoneCase& c = GetParam();
  auto scene = nlohmann::json::parse(std::ifstream(hazardScene("gold_zone.json")));
  for (auto& o : scene["objects"]) {
    if (o.value("name", "") == "Player") o["position"] = {-1.2, c.playerY};
    if (o.value("name", "") == "VANG") o["position"] = {1.4, c.goldY};
  }
  game.loadSceneJson(scene.dump());
  game.run(8);

  double run = stateTime(game, "contentPlayer", "13_ Run");
  ASSERT_GT(run, 0) << "the player never walked";
  // It walked right, toward the gold.
  EXPECT_GT(game.find("Player")->position().x, 0.5f);
  EXPECT_EQ(game.outcome(), "win");
}

INSTANTIATE_TEST_SUITE_P(BothOrders, GoldZoneTest,
                         ::testing::Values(ZoneCase{"player_first", -3.3f, -1.0f},
                                           ZoneCase{"gold_first", 0.5f, -3.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TreasureTest, DiamondEnteringTheZoneAfterGoldTurnsTheWalkToIt) {
  auto scene = nlohmann::json::parse(std::ifstream(hazardScene("gold_zone.json")));
  nlohmann::json diamond = {{"name", "KIMCUONG"},
                            {"template", "LiquidPhysics/DynamicParticle"},
                            {"position", {-2.6, 3.0}},
                            {"components", {{"DynamicParticle", {{"currentState", "KIMKUONG"}, {"particleLifeTime", 0}}}}}};
  scene["objects"].push_back(diamond);
  game.loadSceneJson(scene.dump());
  SceneObject* player = game.find("Player");
  game.run(0.9);
  ASSERT_GT(stateTime(game, "contentPlayer", "13_ Run"), 0);
  EXPECT_GT(player->localScale().x, 0) << "first toward the gold, on the right";
  game.run(1.5);
  EXPECT_LT(player->localScale().x, 0) << "then toward the diamond, on the left";
  EXPECT_EQ(PlayerManager::player_move->move_index, 1);
}

// move_to_gold walks the player away from the side of its reference point.
struct ReferenceCase {
  const char* label;
  float offset;  ///< reference x minus the player's x
  int moveIndex;
};

class MoveToGoldTest : public TreasureTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(MoveToGoldTest, GoldEnteringSendsThePlayerAwayFromTheReference) {
  const ReferenceCase& c = GetParam();
  game.loadSceneJson(R"({
    "name": "move_to_gold",
    "camera": {"size": 6.4},
    "objects": [
      {"name": "ground", "position": [0, -4], "components": [{"type": "BoxCollider", "size": [6.4, 0.4]}]},
      {"name": "Player", "template": "characters/player", "position": [0, -3.3]},
      {"id": "reference", "name": "reference", "position": [0, 0]},
      {"name": "zone", "position": [2.4, 0],
       "components": [{"type": "BoxCollider", "size": [1, 1], "isTrigger": true},
                      {"type": "move_to_gold", "target": {"ref": "reference"}}]},
      {"name": "VANG", "template": "LiquidPhysics/DynamicParticle", "position": [2.4, 1.5],
       "components": {"DynamicParticle": {"currentState": "VANG", "particleLifeTime": 0}}}
    ]})");
  game.run(0.1);  // the player settles on the ground
  float px = game.find("contentPlayer")->position().x;
  game.find("reference")->setPosition({px + c.offset, 0, 0});
  game.run(1.2);
  ASSERT_TRUE(PlayerManager::player_move);
  EXPECT_EQ(PlayerManager::player_move->move_index, c.moveIndex);
}

INSTANTIATE_TEST_SUITE_P(Sides, MoveToGoldTest,
                         ::testing::Values(ReferenceCase{"reference_right", 1.0f, 1},
                                           ReferenceCase{"reference_left", -1.0f, 2},
                                           ReferenceCase{"reference_on_player", 0.0f, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

// lisent_treasure_58 walks to its marker with the sword animation when the player is armed.
struct ArmedCase {
  const char* label;
  bool armed;
  const char* runState;
};

class TreasureWalk58Test : public TreasureTest, public ::testing::WithParamInterface<ArmedCase> {};

TEST_P(TreasureWalk58Test, ChestLandingSendsThePlayerToTheMarker) {
  const ArmedCase& c = GetParam();
  std::string sword = c.armed
      ? R"({"name": "sword", "tag": "Weapon_On_PLayer", "position": [-3, 5]},)"
      : "";
  game.loadSceneJson(R"({
    "name": "treasure_58",
    "camera": {"size": 6.4},
    "objects": [)" + sword + R"(
      {"name": "ground", "position": [0, -4], "components": [{"type": "BoxCollider", "size": [6.4, 0.4]}]},
      {"name": "Player", "template": "characters/player", "position": [0, -3.3]},
      {"id": "marker", "name": "marker", "position": [-2, -3.3]},
      {"name": "zone", "position": [2, -3.2],
       "components": [{"type": "BoxCollider", "size": [1.6, 1.0], "isTrigger": true},
                      {"type": "lisent_treasure_58", "target": {"ref": "marker"}}]},
      {"name": "chest", "template": "hazards/treasure_chest", "position": [2, -2.2]}
    ]})");
  game.run(1.5);
  EXPECT_GT(stateTime(game, "contentPlayer", c.runState), 0);
  EXPECT_LT(game.find("Player")->localScale().x, 0) << "facing the marker on the left";
  EXPECT_LT(game.find("Player")->position().x, -0.3f);
}

INSTANTIATE_TEST_SUITE_P(Forms, TreasureWalk58Test,
                         ::testing::Values(ArmedCase{"plain", false, "13_ Run"},
                                           ArmedCase{"armed", true, "45_ Run Sword"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TreasureTest, Treasure61WalksOnceToTheMarkerAndStopsThere) {
  game.loadSceneFile(hazardScene("treasure_walk.json"));
  game.run(5);
  auto* zone = game.find("zone")->getComponent<listen_treasure_61>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->start_move);
  EXPECT_TRUE(zone->istop);
  EXPECT_TRUE(zone->lefRUn);
  EXPECT_NEAR(game.find("contentPlayer")->position().x, -1.2f, 0.05f);
  // The late chest landed after the stop and started no second walk.
  EXPECT_EQ(eventsWhere(game, "animator", "state", "13_ Run").size(), 1u);
  EXPECT_GT(lastStateTime(game, "contentPlayer", "01_ Idle"), stateTime(game, "contentPlayer", "13_ Run"));
  EXPECT_LT(game.find("late_chest")->position().y, -2.5f) << "the late chest did land";
}

}  // namespace
