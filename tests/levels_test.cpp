// Every shipped level, headless: its solution wins it in a sane time, doing nothing does not, and
// a wrong first pull loses it or at least does not win it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/scene_object.h"
#include "test_support.h"

namespace {

struct LevelCase {
  int level;
  /// Seconds after the last pull by which the win must have come (the walk of a gold zone
  /// takes longer than a fall).
  double winWithin;
};

struct WrongPullCase {
  int level;
  /// A wrong first pull (and, where the level needs it, what a hurried player does next).
  const char* script;
  /// What it ends in: "fail", or "none" where the pin just bounces back.
  const char* outcome;
};

std::filesystem::path solutionFile(int level) {
  return std::filesystem::path(PINFALL_ASSETS_DIR) / "solutions" /
         ("level_" + std::to_string(level) + ".json");
}

/// Time of the solution's last action.
double lastActionTime(int level) {
  auto script = nlohmann::json::parse(std::ifstream(solutionFile(level)));
  double last = 0;
  for (auto& a : script["actions"]) last = std::max(last, a["t"].get<double>());
  return last;
}

std::string sceneOf(int level) { return "level_" + std::to_string(level); }

class LevelTest : public GameTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  std::string scene() const { return sceneOf(GetParam().level); }
};

TEST_P(LevelTest, SolutionWins) {
  game.loadScene(scene());
  game.applyActionsFile(solutionFile(GetParam().level));
  const double last = lastActionTime(GetParam().level);
  game.run(last + GetParam().winWithin + 2);
  ASSERT_EQ(game.outcome(), "win");
  // The win follows the last pull: 1.8 s after the treasure reaches the player, then the
  // controller takes it; the fall (or the walk) comes before.
  EXPECT_GT(game.outcomeTime(), last + 1.8);
  EXPECT_LT(game.outcomeTime(), last + GetParam().winWithin);
}

TEST_P(LevelTest, DoingNothingDoesNotWin) {
  game.loadScene(scene());
  game.run(20);
  EXPECT_EQ(game.outcome(), "none");
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelTest,
                         ::testing::Values(LevelCase{1, 6}, LevelCase{2, 6}, LevelCase{3, 6},
                                           LevelCase{4, 6}, LevelCase{5, 11}, LevelCase{6, 6},
                                           LevelCase{7, 6}, LevelCase{8, 6}),
                         [](const auto& info) { return sceneOf(info.param.level); });

class WrongPullTest : public GameTest, public ::testing::WithParamInterface<WrongPullCase> {};

TEST_P(WrongPullTest, WrongFirstPullDoesNotWin) {
  const WrongPullCase& c = GetParam();
  game.loadScene(sceneOf(c.level));
  game.applyActions(c.script);
  game.run(15);
  EXPECT_EQ(game.outcome(), c.outcome);
}

// Level 1 has a single pin: every pull is the right one.
INSTANTIATE_TEST_SUITE_P(
    Shipped, WrongPullTest,
    ::testing::Values(
        // Lava onto the gold.
        WrongPullCase{2, R"({"actions": [{"t": 0.5, "tap": "key1"}]})", "fail"},
        // Gold and uncooled lava together: the lava burns the gold and floods the player.
        WrongPullCase{3, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "fail"},
        // The chest into the lava.
        WrongPullCase{4, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "fail"},
        // The spike board first lands in the way; then the gold.
        WrongPullCase{5, R"({"actions": [{"t": 0.5, "tap": "key1"}, {"t": 2.0, "tap": "key2"}]})", "fail"},
        // The diamonds' pin strikes the water gate and comes back.
        WrongPullCase{6, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "none"},
        // The gold and the red diamonds into the lava.
        WrongPullCase{7, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "fail"},
        // The chest's pin strikes the lava gate and comes back.
        WrongPullCase{8, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "none"}),
    [](const auto& info) { return sceneOf(info.param.level); });

class StrikeMarkTest : public GameTest, public ::testing::WithParamInterface<int> {};

// The bouncing pin that strikes another pin shows why it comes back: its strike mark, drawn over
// it for 0.3 s.
TEST_P(StrikeMarkTest, AStruckPinShowsItsMarkWhileItIsHalted) {
  game.loadScene(sceneOf(GetParam()));
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "key2"}]})");
  SceneObject* pin = game.find("key2");
  ASSERT_NE(pin, nullptr);
  SceneObject* mark = pin->findChild("hit", true);
  ASSERT_NE(mark, nullptr) << "the pin template carries its strike mark";
  auto* look = mark->getComponent<SpriteRenderer>();
  ASSERT_NE(look, nullptr);
  EXPECT_FALSE(look->sprite.empty());
  EXPECT_FALSE(mark->activeSelf());
  double shown = -1, hidden = -1;
  while (game.now() < 4 && hidden < 0) {
    game.run(1.0 / 60);
    if (shown < 0 && mark->activeSelf()) shown = game.now();
    if (shown > 0 && !mark->activeSelf()) hidden = game.now();
  }
  ASSERT_GT(shown, 0) << "the pin never struck";
  EXPECT_NEAR(hidden - shown, 0.3, 1.5 / 60);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StrikeMarkTest, ::testing::Values(6, 8),
                         [](const auto& info) { return sceneOf(info.param); });

class LevelFlowTest : public GameTest {};

TEST_F(LevelFlowTest, FirstLevelShowsTheTutorialUntilThePinIsPressed) {
  game.loadScene("level_1");
  game.run(0.3);
  ASSERT_NE(game.find("tutorial"), nullptr);
  EXPECT_EQ(game.store().value("direction_level_1", 0), 1);
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "key1"}]})");
  game.run(1.0);
  EXPECT_EQ(game.find("tutorial"), nullptr);
}

TEST_F(LevelFlowTest, LaterLevelsCarryNoTutorial) {
  game.loadScene("level_2");
  game.run(0.3);
  EXPECT_EQ(game.find("tutorial"), nullptr);
  EXPECT_FALSE(game.store().contains("direction_level_2"));
}

TEST_F(LevelFlowTest, WinningLevelEightOffersTheRateDialogAndNextFallsBackToTheMenu) {
  game.loadScene("level_8");
  game.applyActionsFile(solutionFile(8));
  game.run(lastActionTime(8) + 8);
  ASSERT_EQ(game.outcome(), "win");
  EXPECT_NE(game.find("win_rate_dialog"), nullptr) << "the rate dialog on level 8";

  // There is no level 9 yet: the request is refused with a log line and the menu loads.
  const double t = game.now() + 0.5;
  game.applyActions(R"({"actions": [{"t": )" + std::to_string(t) + R"(, "click": "next_button"}]})");
  game.run(6);
  EXPECT_EQ(game.engine().scenes().activeSceneName(), "menu");
  bool refused = false;
  for (auto& e : game.trace("log")) refused |= e.dump().find("level_9") != std::string::npos;
  EXPECT_TRUE(refused) << "a log line about the missing level";
}

TEST(LevelBinaryTest, PinfallRunWinsTheFirstLevelWithItsSolution) {
  auto result = runPinfall({"run", "level_1", "--actions", solutionFile(1).string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto lines = result.outLines();
  ASSERT_FALSE(lines.empty());
  auto final = nlohmann::json::parse(lines.back());
  EXPECT_EQ(final["outcome"], "win");
  EXPECT_EQ(final["scene"], "level_1");
}

}  // namespace
