// The banner kept at the bottom across scenes and renewed every tenth level, and the full-screen
// advertisement asked for on every third next-level press, played headless through real scenes.
#include <gtest/gtest.h>

#include "ads/BannerAdsScript.h"
#include "ads/loadFullWin.h"
#include "ads_fixture.h"
#include "core/GameManagerTarvex.h"
#include "platform/ads/ad_network.h"
#include "platform/engine.h"

using namespace ads_fixture;

namespace {

/// Starts a scene and lets its banner request settle.
void visit(GameHarness& game, const std::string& scene) {
  game.loadScene(scene);
  game.run(1.5);
}

int bannersCreated(GameHarness& game) { return countOf(adEvents(game), "banner:create"); }

TEST(BannerAdsTest, OneBannerRenewedOnEveryTenthLevel) {
  World world;
  GameHarness game(world.options("fill"));
  visit(game, "level_19");
  ASSERT_EQ(bannersCreated(game), 1);
  std::shared_ptr<BannerView> first = BannerAdsScript::adBanner;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->visible());
  EXPECT_EQ(first->adUnitId(), GameManagerTarvex::id_ads_banner());
  EXPECT_EQ(first->size(), AdSize::Banner);
  EXPECT_EQ(first->position(), AdPosition::Bottom);
  ASSERT_FALSE(GameManagerTarvex::test_device_ids().empty());
  EXPECT_EQ(first->lastRequest().testDevices,
            (std::vector<std::string>{"SIMULATOR", GameManagerTarvex::test_device_ids().front()}));

  visit(game, "level_20");  // a multiple of 10: a new banner, the old one gone
  EXPECT_EQ(bannersCreated(game), 2);
  EXPECT_EQ(first->state(), Ad::State::Destroyed);
  std::shared_ptr<BannerView> second = BannerAdsScript::adBanner;
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->visible());
  EXPECT_EQ(game.engine().ads().visibleBanners().size(), 1u) << "never two at the bottom";

  visit(game, "level_21");
  EXPECT_EQ(bannersCreated(game), 2);
  EXPECT_EQ(BannerAdsScript::adBanner, second);
}

TEST(BannerAdsTest, HiddenInOneSceneShownAgainInTheNext) {
  World world;
  GameHarness game(world.options("fill"));
  visit(game, "level_24");
  auto banner = BannerAdsScript::adBanner;
  ASSERT_TRUE(banner && banner->visible());
  visit(game, "level_" + std::to_string(World::kHiddenBannerLevel));
  EXPECT_EQ(BannerAdsScript::adBanner, banner);
  EXPECT_FALSE(banner->visible());
  EXPECT_TRUE(game.engine().ads().visibleBanners().empty());
  visit(game, "level_26");
  EXPECT_EQ(BannerAdsScript::adBanner, banner) << "the same banner";
  EXPECT_TRUE(banner->visible());
  visit(game, "menu");
  EXPECT_FALSE(banner->visible());
}

// A failed banner is destroyed and logged; no new one is asked for before the next tenth level.
TEST(BannerAdsTest, FailedBannerWaitsForTheNextRenewal) {
  World world;
  GameHarness game(world.options("none"));
  visit(game, "level_21");
  ASSERT_EQ(bannersCreated(game), 1);
  EXPECT_EQ(BannerAdsScript::adBanner->state(), Ad::State::Destroyed);
  bool logged = false;
  for (auto& e : game.trace("log"))
    logged |= e.value("line", "").rfind("HandleFailedToReceiveAd event received with message: ", 0) == 0;
  EXPECT_TRUE(logged);
  visit(game, "level_22");
  EXPECT_EQ(bannersCreated(game), 1);
  visit(game, "level_30");
  EXPECT_EQ(bannersCreated(game), 2);
}

std::string nextPresses(std::initializer_list<double> times, double closeAt) {
  nlohmann::json actions = nlohmann::json::array();
  for (double t : times) actions.push_back({{"t", t}, {"click", "next_button"}});
  if (closeAt > 0) actions.push_back({{"t", closeAt}, {"click", AdNetwork::kCloseButtonName}});
  return nlohmann::json{{"actions", actions}}.dump();
}

double sceneLoadTime(GameHarness& game, const std::string& name) {
  for (auto& e : game.trace("scene"))
    if (e.value("name", "") == name) return e.value("t", 0.0);
  return -1;
}

// The third next-level press shows the full-screen advertisement and moves on only when it is
// closed; the count starts again after it.
TEST(InterstitialAdsTest, ThirdNextLevelPressShowsTheAdvertisement) {
  World world;
  GameHarness game(world.options("fill"));
  game.loadScene("level_12");
  // The press at 5.0 falls on the advertisement, which covers the game: it does nothing.
  game.applyActions(nextPresses({1.5, 3.0, 4.5, 5.0, 7.5, 9.0, 10.5}, 6.0));
  game.run(5.9);
  EXPECT_EQ(sceneLoads(game), (std::vector<std::string>{"level_12", "level_13", "level_14"}));
  EXPECT_TRUE(game.engine().ads().overlayShown());
  EXPECT_EQ(countOf(adEvents(game), "interstitial:show"), 1);
  game.run(6.0);
  EXPECT_EQ(sceneLoads(game),
            (std::vector<std::string>{"level_12", "level_13", "level_14", "level_15", "level_16", "level_17"}));
  EXPECT_GT(sceneLoadTime(game, "level_15"), 6.0) << "nothing loads while the advertisement is up";
  EXPECT_EQ(countOf(adEvents(game), "interstitial:show"), 2) << "again on the third press after it";
  EXPECT_FALSE(loadFullWin::interstitial && loadFullWin::interstitial->state() == Ad::State::Closed)
      << "the shown one is dropped when it closes";
}

// With no advertisement to show, every press moves on at once and the next press asks again.
TEST(InterstitialAdsTest, NoAdvertisementNeverHoldsTheGame) {
  World world;
  GameHarness game(world.options("none"));
  game.loadScene("level_12");
  game.applyActions(nextPresses({1.5, 3.0, 4.5, 6.0}, 0));
  game.run(7);
  EXPECT_EQ(sceneLoads(game),
            (std::vector<std::string>{"level_12", "level_13", "level_14", "level_15", "level_16"}));
  EXPECT_EQ(countOf(adEvents(game), "interstitial:show"), 0);
  EXPECT_GE(countOf(adEvents(game), "interstitial:load"), 4) << "each scene and each asking press requests one";
}

TEST(InterstitialAdsTest, ShowWhileLoadingWaitsAndStartsNothingNew) {
  World world;
  GameHarness game(world.options("fill"));
  game.loadScene("level_12");
  game.run(0.1);
  ASSERT_TRUE(loadFullWin::interstitial);
  auto loading = loadFullWin::interstitial;
  EXPECT_FALSE(loadFullWin::showFullAds1());
  EXPECT_EQ(loadFullWin::interstitial, loading);
  loadFullWin::interstitial.reset();
  EXPECT_FALSE(loadFullWin::showFullAds1()) << "none at all: asks for one";
  EXPECT_TRUE(loadFullWin::interstitial);
  game.run(1.1);
  EXPECT_TRUE(loadFullWin::showFullAds1());
  EXPECT_TRUE(game.engine().ads().overlayShown());
}

}  // namespace
