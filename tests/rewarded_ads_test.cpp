// The rewarded videos, played headless through real scenes and clicks: the skip (coins or video),
// the doubled-coin bonus, the heart refills, and the notice when no video is ready.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "core/GameManagerTarvex.h"
#include "platform/ads/ad_network.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/store.h"

using namespace ads_fixture;

namespace {

/// The video loads 1 s after the scene starts and pays 5 s after it opens: a click at 1.5 and a
/// close at 7 watches it to the end; a close at 4 is early.
constexpr double kChoose = 1.5;
constexpr double kWatched = 7.0;
constexpr double kEarly = 4.0;

std::string script(std::initializer_list<std::pair<double, std::string>> clicks) {
  nlohmann::json actions = nlohmann::json::array();
  for (auto& [t, name] : clicks) actions.push_back({{"t", t}, {"click", name}});
  return nlohmann::json{{"actions", actions}}.dump();
}

int storedInt(GameHarness& game, const std::string& key, int fallback) {
  return game.engine().store().getInt(key, fallback);
}

struct SkipCase {
  const char* name;
  std::string ads;
  int level;
  int coins;
  double closeAt;  ///< when the video's close button is pressed; 0: never (no video expected)
  std::vector<std::string> scenes;
  int coinsAfter;
  int videosShown;
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class RewardedSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(RewardedSkipTest, SkipPaysWithCoinsOrAWatchedVideo) {
  const SkipCase& c = GetParam();
  World world;
  GameHarness game(world.options(c.ads));
  game.engine().store().setInt("number_score", c.coins);
  std::string level = "level_" + std::to_string(c.level);
  game.loadScene(level);
  if (c.closeAt > 0)
    game.applyActions(script({{kChoose, "skip_video"}, {c.closeAt, AdNetwork::kCloseButtonName}}));
  else
    game.applyActions(script({{kChoose, "skip_video"}}));
  game.run(9);

  std::vector<std::string> expected = {level};
  expected.insert(expected.end(), c.scenes.begin(), c.scenes.end());
  EXPECT_EQ(sceneLoads(game), expected);
  EXPECT_EQ(storedInt(game, "number_score", -1), c.coinsAfter);
  EXPECT_EQ(countOf(adEvents(game), "rewarded:opening"), c.videosShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedSkipTest,
    ::testing::Values(
        SkipCase{"coins_700_on_12", "fill", 12, 700, 0, {"level_13"}, 200, 0},
        SkipCase{"coins_600_on_89", "fill", 89, 600, 0, {"level_90"}, 100, 0},
        SkipCase{"coins_600_on_90_goes_to_menu_free", "fill", 90, 600, 0, {"menu"}, 600, 0},
        SkipCase{"video_at_300_keeps_coins", "fill", 12, 300, kWatched, {"level_13"}, 300, 1},
        SkipCase{"video_closed_early_stays", "fill", 12, 300, kEarly, {}, 300, 1},
        SkipCase{"video_on_90_goes_to_menu", "fill", 90, 300, kWatched, {"menu"}, 300, 1},
        SkipCase{"no_fill_stays_and_keeps_coins", "none", 12, 300, kWatched, {}, 300, 0},
        SkipCase{"no_fill_coins_still_work", "none", 12, 500, 0, {"level_13"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RewardedAdsTest, SecondSkipPressChargesOnce) {
  World world;
  GameHarness game(world.options("fill"));
  game.engine().store().setInt("number_score", 1200);
  game.loadScene("level_12");
  game.applyActions(script({{kChoose, "skip_video"}, {kChoose + 0.02, "skip_video"}}));
  game.run(3);
  EXPECT_EQ(storedInt(game, "number_score", -1), 700);
  EXPECT_EQ(sceneLoads(game), (std::vector<std::string>{"level_12", "level_13"}));
}

// Where the next level is not shipped, the skip neither charges nor plays a video.
TEST(RewardedAdsTest, NoSkipWhereTheNextLevelIsMissing) {
  for (int coins : {700, 300}) {
    SCOPED_TRACE(testing::Message() << coins << " coins");
    World world;
    std::filesystem::remove(world.options("fill").assetsDir / "scenes" / "level_13.json");
    GameHarness game(world.options("fill"));
    game.engine().store().setInt("number_score", coins);
    game.loadScene("level_12");
    game.applyActions(script({{kChoose, "skip_video"}, {kWatched, AdNetwork::kCloseButtonName}}));
    game.run(9);
    EXPECT_EQ(sceneLoads(game), (std::vector<std::string>{"level_12"}));
    EXPECT_EQ(storedInt(game, "number_score", -1), coins);
    EXPECT_EQ(countOf(adEvents(game), "rewarded:show"), 0);
  }
}

// The bonus adds exactly 50 coins one by one, each with the coin cue, however many screens of the
// scene carry the reward behaviour (this one has three), and only for a video watched to the end.
// The toolbar, whose behaviour made the video, is hidden when a level is won: the bonus still runs.
TEST(RewardedAdsTest, DoubledCoinBonusIsPaidOnceCoinByCoin) {
  struct Case {
    double closeAt;
    bool toolbarHidden;
  };
  for (Case c : {Case{kWatched, false}, Case{kEarly, false}, Case{kWatched, true}}) {
    double closeAt = c.closeAt;
    SCOPED_TRACE(testing::Message() << "close at " << closeAt << (c.toolbarHidden ? ", toolbar hidden" : ""));
    World world;
    GameHarness game(world.options("fill"));
    game.engine().store().setInt("number_score", 50);
    game.loadScene("level_12");
    game.applyActions(script({{kChoose, "x2_coin"}, {closeAt, AdNetwork::kCloseButtonName}}));
    game.run(1.2);
    if (c.toolbarHidden) game.find("toolbar")->setActive(false);
    game.run(closeAt + 1.0 - game.now());
    bool watched = closeAt == kWatched;
    if (watched) {
      int midway = storedInt(game, "number_score", -1);
      EXPECT_GT(midway, 50) << "counting up";
      EXPECT_LT(midway, 100) << "one coin at a time, not all at once";
    }
    game.run(6);
    EXPECT_EQ(storedInt(game, "number_score", -1), watched ? 100 : 50);
    EXPECT_EQ(cues(game, "PlayCollectCoin"), watched ? 50 : 0);
    SceneObject* coinText = game.find("coin_text");
    ASSERT_NE(coinText, nullptr);
    EXPECT_EQ(coinText->getComponent<UIText>()->text, watched ? "100" : "50");
    EXPECT_EQ(sceneLoads(game), (std::vector<std::string>{"level_12"}));
  }
}

TEST(RewardedAdsTest, HeartVideoRefillsHeartsClearsTheCountdownAndRestarts) {
  World world;
  GameHarness game(world.options("fill"));
  game.engine().store().setInt("life_player", 0);
  game.engine().store().setString("start_count_time", "1767225600");
  game.loadScene("level_12");
  game.applyActions(script({{kChoose, "get_heart"}, {kWatched, AdNetwork::kCloseButtonName}}));
  game.run(kWatched - 0.1);
  EXPECT_EQ(storedInt(game, "life_player", -1), 0) << "nothing before the close";
  game.run(1);
  EXPECT_EQ(storedInt(game, "life_player", -1), 3);
  EXPECT_EQ(game.engine().store().getString("start_count_time", "?"), "");
  EXPECT_EQ(sceneLoads(game), (std::vector<std::string>{"level_12", "level_12"}));
}

TEST(RewardedAdsTest, HeartVideoClosedEarlyGivesNothing) {
  World world;
  GameHarness game(world.options("fill"));
  game.engine().store().setInt("life_player", 0);
  game.engine().store().setString("start_count_time", "1767225600");
  game.loadScene("level_12");
  game.applyActions(script({{kChoose, "get_heart"}, {kEarly, AdNetwork::kCloseButtonName}}));
  game.run(9);
  EXPECT_EQ(storedInt(game, "life_player", -1), 0);
  EXPECT_EQ(game.engine().store().getString("start_count_time", "?"), "1767225600");
  EXPECT_EQ(sceneLoads(game), (std::vector<std::string>{"level_12"}));
  // A fresh video is on its way for the next try.
  EXPECT_EQ(countOf(adEvents(game), "rewarded:loaded"), 2 + 1) << "the shared video, the extra-heart video, the fresh one";
}

// The extra-heart button's own video: one more heart, never above 3, and the count on screen.
TEST(RewardedAdsTest, ExtraHeartVideoAddsOneHeartUpToThree) {
  for (int hearts : {1, 2, 3}) {
    SCOPED_TRACE(hearts);
    World world;
    GameHarness game(world.options("fill"));
    game.engine().store().setInt("life_player", hearts);
    game.loadScene("level_12");
    SceneObject* watch = game.find("watch");
    ASSERT_NE(watch, nullptr);
    game.run(0.5);
    EXPECT_EQ(watch->getComponent<UIImage>()->sprite, "icon_reload") << "loading";
    game.run(1.0);
    EXPECT_EQ(watch->getComponent<UIImage>()->sprite, "icon_video") << "ready";
    game.applyActions(script({{kChoose, "watch"}, {kWatched, AdNetwork::kCloseButtonName}}));
    game.run(kWatched + 0.5 - game.now());
    int expected = std::min(hearts + 1, 3);
    EXPECT_EQ(storedInt(game, "life_player", -1), expected);
    EXPECT_EQ(game.find("heart_count")->getComponent<UIText>()->text, std::to_string(expected));
    int red = 0;  // the icons follow the count, not only the number
    for (const char* tag : {"hear1", "hear2", "heart3"})
      red += game.find(std::string("icon_") + tag)->getComponent<UIImage>()->color == Color{1, 0, 0, 1};
    EXPECT_EQ(red, expected);
    EXPECT_EQ(watch->getComponent<UIImage>()->sprite, "icon_reload") << "a fresh video is loading";
  }
}

TEST(RewardedAdsTest, ExtraHeartWithoutAVideoOnlyLogs) {
  World world;
  GameHarness game(world.options("none"));
  game.engine().store().setInt("life_player", 2);
  game.loadScene("level_12");
  game.applyActions(script({{kChoose, "watch"}, {kWatched, AdNetwork::kCloseButtonName}}));
  game.run(9);
  EXPECT_EQ(storedInt(game, "life_player", -1), 2);
  EXPECT_EQ(game.find("watch")->getComponent<UIImage>()->sprite, "icon_reload");
  bool logged = false;
  for (auto& e : game.trace("log")) logged |= e.value("line", "") == "HandleRewardedAd No Load ";
  EXPECT_TRUE(logged);
}

// Still loading: the notice for 1.5 s. Failed to load: no notice, a new request instead.
TEST(RewardedAdsTest, NoticeWhenNoVideoIsReady) {
  World world;
  GameHarness loading(world.options("fill"));
  loading.loadScene("level_12");
  loading.applyActions(script({{0.5, "x2_coin"}}));
  loading.run(0.6);
  SceneObject* toast = loading.find("toast");
  ASSERT_NE(toast, nullptr);
  UIText* label = toast->getComponentInChildren<UIText>(true);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Video not avaiable!");
  loading.run(1.3);
  EXPECT_NE(loading.find("toast"), nullptr);
  loading.run(0.3);
  EXPECT_EQ(loading.find("toast"), nullptr) << "gone after 1.5 s";

  GameHarness none(world.options("none"));
  none.loadScene("level_12");
  none.applyActions(script({{kChoose, "x2_coin"}, {kChoose + 0.2, "x2_coin"}}));
  none.run(kChoose + 0.1);
  EXPECT_EQ(none.find("toast"), nullptr) << "after a failed load the press only asks again";
  auto events = adEvents(none);
  EXPECT_EQ(countOf(events, "rewarded:create"), 2 + 1) << "shared video, extra-heart video, the new request";
  none.run(0.2);
  EXPECT_NE(none.find("toast"), nullptr) << "the new request is still loading";
}

// The ad unit and the test device come from the game's settings.
TEST(RewardedAdsTest, RequestsUseTheConfiguredUnitAndTestDevice) {
  World world;
  GameHarness game(world.options("fill"));
  game.loadScene("level_12");
  game.run(0.1);
  bool seen = false;
  for (auto& e : game.trace("ad")) {
    if (e.value("ad", "") != "rewarded" || e.value("ad_event", "") != "load") continue;
    seen = true;
    EXPECT_EQ(e["unit"], GameManagerTarvex::id_ads_reward());
    ASSERT_FALSE(GameManagerTarvex::test_device_ids().empty());
    EXPECT_EQ(e["testDevices"], nlohmann::json::array({GameManagerTarvex::test_device_ids().front()}));
  }
  EXPECT_TRUE(seen);
}

// The command line's --ads setting reaches the network: the same skip press, filled or not.
TEST(RewardedAdsTest, CommandLineFillDecidesTheSkipVideo) {
  World world;
  TempDir files;
  auto actions = files.write("skip.json", script({{kChoose, "skip_video"}, {kWatched, AdNetwork::kCloseButtonName}}));
  for (const char* fill : {"fill", "none"}) {
    SCOPED_TRACE(fill);
    // A picture while the video plays: the overlay's drawing leaves nothing behind at exit.
    auto shot = files.path() / (std::string(fill) + ".png");
    ProcessResult r = runPinfall({"run", "level_12", "--assets", world.options(fill).assetsDir.string(), "--ads",
                                  fill, "--actions", actions.string(), "--seconds", "9", "--trace",
                                  "--screenshot", "3:" + shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(shot));
    auto lines = r.outLines();
    ASSERT_FALSE(lines.empty());
    nlohmann::json result = nlohmann::json::parse(lines.back());
    bool filled = std::string(fill) == "fill";
    EXPECT_EQ(result["scene"], filled ? "level_13" : "level_12");
    int rewardedAnswers = 0;
    for (auto& line : lines) {
      auto e = nlohmann::json::parse(line, nullptr, false);
      if (e.is_object() && e.value("event", "") == "ad" && e.value("ad", "") == "rewarded" &&
          e.value("ad_event", "") == (filled ? "user_earned_reward" : "failed_to_load"))
        ++rewardedAnswers;
    }
    EXPECT_GE(rewardedAnswers, 1);
  }
}

}  // namespace
