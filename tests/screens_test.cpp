// The screens end to end, headless: menu → level behind the loading overlay, win and fail panels,
// the no-hearts countdown, the toolbar, settings across restarts and the rate dialog. Driven by
// button clicks across real scene loads of the menu and small fixture levels.
#include <gtest/gtest.h>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "core/GameManagerTarvex.h"
#include "core/Triger_Win_Fail.h"
#include "platform/ads/ad_network.h"
#include "screens/camera_set.h"
#include "screens/click_feature_button.h"
#include "screens/StorePage.h"
#include "screens_support.h"

using namespace screens_test;

namespace {

// Plays whole screen flows without a window: a test puts progress into the store, opens a scene,
// clicks buttons by object name and lets simulated time run. It then reads back visible objects,
// texts, colours, stored values and the list of scene loads. Every test gets its own World, and
// SetUp must boot it first because the engine and store do not exist before that. The lengths of
// the runs matter: short ones look at a fade or countdown half way, longer ones at its result. The
// last two tests check the viewport and store address calculations directly, with no engine.
struct ScreensTest : ::testing::Test {
  World world;
  void SetUp() override { world.boot(); }

  /// Starts a fixture level with the given progress.
  void playLevel(int level, int coins = 0, int hearts = 3) {
    // Written before the scene opens, so the level's first tick already sees them. Other keys keep
    // their values, so a test can call this again and carry on with the same progress.
    world.store().setInt("number_score", coins);
    world.store().setInt("life_player", hearts);
    world.open("level_" + std::to_string(level));
  }
  // Triggers the win directly instead of playing the level, then gives the panel time to open.
  void win() {
    Triger_Win_Fail::showWin();
    world.run(1.3);
  }
  // The counterpart of win(). Each fail costs a heart: the tests below see 3 become 2 and 1 become
  // 0.
  void fail() {
    Triger_Win_Fail::showFail();
    world.run(1.3);
  }
};

TEST_F(ScreensTest, FreshInstallStartsLevelOneBehindTheOverlay) {
  world.open("menu");
  EXPECT_EQ(world.text("unlock_text"), "LEVEL 1/90");
  EXPECT_EQ(world.text("menu_coin_text"), "0");

  world.click("start_button");
  ASSERT_TRUE(world.shown("loading_bg"));
  // The overlay keeps its colour and only gains opacity, 3 hundredths per step.
  world.run(0.25);
  // A quarter of a second is not enough for the fade, so the menu must still be the active scene.
  EXPECT_EQ(world.scene(), "menu");
  Color mid = world.imageColor("loading_bg");
  EXPECT_GT(mid.a, 0.3f);
  EXPECT_LT(mid.a, 1.0f);
  EXPECT_FLOAT_EQ(mid.r, 0.05f);

  world.run(1.0);
  ASSERT_EQ(world.scene(), "level_1");
  EXPECT_EQ(world.text("level_name"), "LEVEL 001");
  EXPECT_EQ(world.text("coin_text"), "0");
  for (const char* heart : {"heart_1", "heart_2", "heart_3"}) EXPECT_TRUE(isRed(world.imageColor(heart)));
  EXPECT_FALSE(world.shown("loading_bg"));
  // The default of 0 differs from the expected 1, so a key that was never written cannot pass.
  EXPECT_EQ(world.store().getInt("current_level", 0), 1);
}

TEST_F(ScreensTest, StartPlaysTheFurthestLevelReachedNotTheLastPlayed) {
  // The two keys differ on purpose, so the scene reached shows which of them the start button
  // follows.
  world.store().setInt("unlock_level", 8);
  world.store().setInt("current_level", 2);
  world.open("menu");
  EXPECT_EQ(world.text("unlock_text"), "LEVEL 8/90");
  world.click("start_button");
  world.run(1.2);
  EXPECT_EQ(world.scene(), "level_8");
}

TEST_F(ScreensTest, WinPanelNextLoadsTheNextLevelWithTheWinPaid) {
  playLevel(1, 120, 2);
  // The level frame's sound manager is the lasting one when a level is the first scene.
  SoundManagerTarvexGame* lasting = SoundManagerTarvexGame::Instance.get();
  ASSERT_TRUE(lasting);
  win();
  ASSERT_TRUE(world.shown("win_panel"));
  EXPECT_FALSE(world.shown("skip_button"));
  EXPECT_FALSE(world.shown("containHeart"));
  EXPECT_EQ(world.text("win_level_name"), "LEVEL 001");
  // The panel's hearts: two red, the third the panel's darker grey.
  EXPECT_TRUE(isRed(world.imageColor("win_heart_2")));
  // The inactive heart has a different grey on the panel, 63/255 or about 0.25, than on the
  // level's toolbar, 98/255 or about 0.38, which is checked after the load.
  EXPECT_NEAR(world.imageColor("win_heart_3").r, 0x3F / 255.0, 1e-4);

  world.click("next_button");
  world.run(1.0);
  ASSERT_EQ(world.scene(), "level_2");
  EXPECT_EQ(SoundManagerTarvexGame::Instance.get(), lasting) << "it survives the load";
  EXPECT_EQ(world.text("level_name"), "LEVEL 002");
  // The win pays 50 coins: 120 + 50 = 170.
  EXPECT_EQ(world.text("coin_text"), "170");
  EXPECT_EQ(world.store().getInt("unlock_level", 0), 2);
  EXPECT_TRUE(isRed(world.imageColor("heart_2")));
  EXPECT_NEAR(world.imageColor("heart_3").r, 0x62 / 255.0, 1e-4);
}

// A level that is not shipped yet is refused by the scene manager; the fade goes to the menu
// instead of leaving the player behind an opaque overlay.
TEST_F(ScreensTest, NextToALevelNotShippedFallsBackToTheMenu) {
  playLevel(2);
  win();
  world.click("next_button");
  world.run(1.0);
  EXPECT_EQ(world.scene(), "menu");
  EXPECT_FALSE(world.shown("loading_bg"));
}

TEST_F(ScreensTest, NextAfterTheLastLevelGoesToTheMenu) {
  playLevel(90);
  win();
  // Unlocking stops at 90, so the win does not store a level 91 that the menu could try to start.
  EXPECT_EQ(world.store().getInt("unlock_level", 0), 90);
  world.click("next_button");
  world.run(1.0);
  EXPECT_EQ(world.scene(), "menu");
}

TEST_F(ScreensTest, LosingTheLastHeartCountsDownAndReloadsTheLevelByItself) {
  playLevel(1, 0, 1);
  fail();
  ASSERT_TRUE(world.shown("fail_panel"));
  EXPECT_EQ(world.store().getInt("life_player", -1), 0);
  // The no-hearts form: the countdown and the heart video, no replay or extra-heart video.
  EXPECT_TRUE(world.shown("get_heart"));
  EXPECT_FALSE(world.shown("replay"));
  EXPECT_FALSE(world.shown("watch"));
  const std::string record = world.store().getString("start_count_time");
  ASSERT_FALSE(record.empty());
  // The record is UTC seconds as text. The clock started at kUtc and has run about 1.3 s, so the
  // accepted window from kUtc + 1 to kUtc + 3 leaves room for rounding and a few ticks.
  EXPECT_NEAR(std::stod(record), kUtc + 2, 1.0);
  world.run(0.1);
  const std::string shownText = world.text("fail_count_down");
  // Both texts are right, depending on whether a whole second has passed since the record was
  // made.
  EXPECT_TRUE(shownText == "Get +3 heart in 00:05:00" || shownText == "Get +3 heart in 00:04:59") << shownText;

  world.run(150);
  // Skips the 16 characters of "Get +3 heart in ". Of the five minutes, 150 s are gone and 150 s,
  // or 2:30, remain.
  EXPECT_EQ(world.text("fail_count_down").substr(16), "00:02:30");
  EXPECT_EQ(world.sceneLoads().size(), 1u);

  // 150 + 152 = 302 s passes the 300 s countdown and leaves a little time for the reload.
  world.run(152);
  ASSERT_EQ(world.sceneLoads(), (std::vector<std::string>{"level_1", "level_1"}));
  EXPECT_EQ(world.store().getInt("life_player", -1), 3);
  EXPECT_EQ(world.store().getString("start_count_time", "x"), "");
  EXPECT_TRUE(isRed(world.imageColor("heart_3")));
}

// The panel's reward buttons reach the rewarded video: the heart video on the no-hearts form,
// the doubled coins on the win panel.
TEST_F(ScreensTest, RewardButtonsOfThePanelsPlayTheirVideos) {
  playLevel(1, 0, 1);
  fail();
  world.run(1.0);  // the shared video has loaded
  world.click("get_heart");
  world.run(0.5);
  ASSERT_TRUE(world.engine().ads().overlayShown());
  // Lets the video play until its close button works; the reward is checked only after the close.
  world.run(5.5);
  ASSERT_TRUE(world.engine().ads().pressClose());
  world.run(1.0);
  // The heart video both refills the hearts and reloads the level, so the win below happens in the
  // second load of level_1.
  EXPECT_EQ(world.sceneLoads(), (std::vector<std::string>{"level_1", "level_1"}));
  EXPECT_EQ(world.store().getInt("life_player", -1), 3);
  EXPECT_EQ(world.store().getString("start_count_time", "x"), "");

  win();
  // Time for the next video to load, as the first one has been used up.
  world.run(1.0);
  world.click("x2_coin");
  world.run(0.5);
  ASSERT_TRUE(world.engine().ads().overlayShown());
  world.run(5.5);
  ASSERT_TRUE(world.engine().ads().pressClose());
  world.run(3.0);
  // The level started without coins. The win pays 50 and the video doubles that to 100.
  EXPECT_EQ(world.store().getInt("number_score", -1), 100);
  EXPECT_EQ(world.text("coin_text"), "100");
}

TEST_F(ScreensTest, ADamagedNegativeHeartCountStillCountsDown) {
  playLevel(1, 0, -2);
  fail();
  ASSERT_TRUE(world.shown("fail_panel"));
  world.run(0.1);
  // Only the fixed part of the text is compared, as the test is about the countdown appearing at
  // all for a count below zero.
  EXPECT_EQ(world.text("fail_count_down").substr(0, 16), "Get +3 heart in ");
  world.run(301);
  EXPECT_EQ(world.sceneLoads(), (std::vector<std::string>{"level_1", "level_1"}));
  // The refill sets the count to 3. Adding three to a negative count would end below that.
  EXPECT_EQ(world.store().getInt("life_player", 0), 3);
}

TEST_F(ScreensTest, AFailWithHeartsLeftHidesTheCountdownAndReplays) {
  playLevel(1, 0, 3);
  fail();
  ASSERT_TRUE(world.shown("fail_panel"));
  EXPECT_EQ(world.store().getInt("life_player", -1), 2);
  EXPECT_FALSE(world.shown("fail_count_down"));
  EXPECT_FALSE(world.shown("get_heart"));
  EXPECT_EQ(world.store().getString("start_count_time", ""), "");
  world.click("replay");
  world.click("replay");  // a second press starts no second load
  world.run(1.5);
  EXPECT_EQ(world.sceneLoads(), (std::vector<std::string>{"level_1", "level_1"}));
  // Two red hearts and a grey third show that the lost heart stays lost across the reload.
  EXPECT_TRUE(isRed(world.imageColor("heart_2")));
  EXPECT_FALSE(isRed(world.imageColor("heart_3")));
}

TEST_F(ScreensTest, ToolbarReloadAndHome) {
  playLevel(1);
  world.click("reload");
  world.run(1.0);
  EXPECT_EQ(world.sceneLoads(), (std::vector<std::string>{"level_1", "level_1"}));
  world.click("home_button");
  world.run(1.0);
  EXPECT_EQ(world.scene(), "menu");
}

TEST_F(ScreensTest, FourthRestartShowsTheFullScreenAdAndRestartsWhenItCloses) {
  playLevel(1);
  world.run(1.2);  // the interstitial has loaded
  for (int i = 0; i < 3; ++i) {
    world.click("reload");
    world.run(1.2);
  }
  // The opening load plus three restarts makes four.
  ASSERT_EQ(world.sceneLoads().size(), 4u);
  world.click("reload");
  world.run(1.0);
  EXPECT_TRUE(world.engine().ads().overlayShown());
  EXPECT_EQ(world.sceneLoads().size(), 4u) << "nothing loads while the advertisement is up";
  ASSERT_TRUE(world.engine().ads().pressClose());
  world.run(1.5);
  // Closing the advertisement carries out the restart that was held back, without another press.
  EXPECT_EQ(world.sceneLoads().size(), 5u);
  // The count starts again: the next press restarts at once.
  world.click("reload");
  world.run(1.2);
  EXPECT_EQ(world.sceneLoads().size(), 6u);
  EXPECT_FALSE(world.engine().ads().overlayShown());
}

TEST_F(ScreensTest, RestartIsRefusedWhileThePlayerIsDead) {
  // Built in place so that the level holds a player, since the refusal depends on
  // PlayerManager::player_move. This load counts as the first entry in sceneLoads().
  world.engine().scenes().loadSceneJson({{"name", "level_1"},
                                         {"objects",
                                          {{{"template", "frame/level_frame"}},
                                           {{"name", "Player"}, {"template", "characters/player"}}}}});
  // Runs the first tick, after which player_move can be read.
  world.engine().step();
  ASSERT_TRUE(PlayerManager::player_move);
  PlayerManager::player_move->DIE_PLAYER = true;
  world.click("reload");
  world.run(1.0);
  EXPECT_EQ(world.sceneLoads().size(), 1u);
  EXPECT_EQ(click_feature_button::count_ad, 0) << "a refused press does not count";
  // With only this flag changed back, the same press works, so the flag was what blocked it.
  PlayerManager::player_move->DIE_PLAYER = false;
  world.click("reload");
  world.run(1.0);
  EXPECT_EQ(world.sceneLoads().size(), 2u);
}

// One row of the skip table: the level and coins to start with, how often the button is pressed,
// and the scene and coins expected afterwards. Skipping costs 500 coins.
struct SkipCase {
  int level;
  int coins;
  int presses;
  std::string sceneAfter;
  int coinsAfter;
};

class ToolbarSkip : public ScreensTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(ToolbarSkip, ChargesOnceAndOnlyWhenItCanSkip) {
  const SkipCase& c = GetParam();
  playLevel(c.level, c.coins);
  // The presses come on consecutive ticks, before the first skip has changed the scene. With 1200
  // coins and two presses, 700 must remain, not 200.
  for (int i = 0; i < c.presses; ++i) world.click("skip_button");
  world.run(1.0);
  EXPECT_EQ(world.scene(), c.sceneAfter);
  EXPECT_EQ(world.store().getInt("number_score", -1), c.coinsAfter);
}

// 499 and 500 coins lie on either side of the price. The last two rows can afford the skip but
// have no next level to go to, so their coins must stay untouched.
INSTANTIATE_TEST_SUITE_P(Cases, ToolbarSkip,
                         ::testing::Values(SkipCase{30, 499, 1, "level_30", 499},
                                           SkipCase{30, 500, 1, "level_31", 0},
                                           SkipCase{30, 1200, 2, "level_31", 700},
                                           // No level 32 is shipped here: nothing to skip to.
                                           SkipCase{31, 600, 1, "level_31", 600},
                                           SkipCase{90, 800, 1, "level_90", 800}));

TEST_F(ScreensTest, SettingsSwitchesPersistAcrossARestart) {
  world.open("menu");
  world.click("setting_button");
  ASSERT_TRUE(world.shown("setting_canvas"));
  EXPECT_EQ(world.imageSprite("music_status"), "ui_switch_on");
  world.click("music_button");
  world.click("sound_button");
  EXPECT_EQ(world.imageSprite("music_status"), "ui_switch_off");
  EXPECT_EQ(world.imageSprite("sound_status"), "ui_switch_off");
  world.click("close_setting");
  // The settings canvas needs a moment to close after the click.
  world.run(0.3);
  EXPECT_FALSE(world.shown("setting_canvas"));

  // Starts a new engine on the same data folder, so the values below can only come from what the
  // previous one saved.
  world.boot();
  EXPECT_EQ(world.store().getInt("music_status", -1), 0);
  EXPECT_EQ(world.store().getInt("sound_status", -1), 0);
  world.open("menu");
  world.click("setting_button");
  world.run(0.1);
  EXPECT_EQ(world.imageSprite("music_status"), "ui_switch_off");
  EXPECT_EQ(world.imageSprite("sound_status"), "ui_switch_off");
  world.click("music_button");
  EXPECT_EQ(world.imageSprite("music_status"), "ui_switch_on");
  EXPECT_EQ(world.store().getInt("music_status", -1), 1);
}

TEST_F(ScreensTest, RateDialogOnLevelEightUntilRated) {
  playLevel(8);
  win();
  ASSERT_TRUE(world.shown("win_rate_dialog"));
  world.click("rate_later");
  EXPECT_FALSE(world.shown("win_rate_dialog"));
  // Choosing later leaves the stored mark at 0, which is why the next win on this level asks
  // again.
  EXPECT_EQ(world.store().getInt("rate", 0), 0);
  EXPECT_TRUE(world.engine().browser().opened().empty());

  playLevel(8);
  win();
  ASSERT_TRUE(world.shown("win_rate_dialog"));
  world.click("rate_now");
  EXPECT_FALSE(world.shown("win_rate_dialog"));
  EXPECT_EQ(world.store().getInt("rate", 0), 1);
  ASSERT_EQ(world.engine().browser().opened().size(), 1u);
  EXPECT_EQ(world.engine().browser().opened()[0],
            "https://" + GameManagerTarvex::store_host() + "/store/apps/details?id=" +
                store_page::encodeQueryValue(GameManagerTarvex::app_package_id()));

  // The store still holds the mark set by rate_now, so the same level and win no longer bring up
  // the dialog.
  playLevel(8);
  win();
  EXPECT_FALSE(world.shown("win_rate_dialog"));
}

TEST_F(ScreensTest, NoRateDialogOnLevelsThatAreNotMultiplesOfEight) {
  playLevel(9);
  win();
  // Makes sure the win panel really opened; otherwise the missing dialog would prove nothing.
  ASSERT_TRUE(world.shown("win_panel"));
  EXPECT_FALSE(world.shown("win_rate_dialog"));
}

TEST_F(ScreensTest, MenuStartWithoutHeartsOpensTheCountdownScreen) {
  world.store().setInt("life_player", 0);
  world.store().setInt("current_level", 9);
  // The countdown is set to have begun 180 s ago, leaving 300 - 180 = 120 s, shown as 2:00. The
  // cast to whole seconds matters because std::to_string on a double would add decimals.
  world.store().setString("start_count_time", std::to_string(static_cast<long long>(kUtc) - 180));
  world.open("menu");
  world.click("start_button");
  ASSERT_TRUE(world.shown("heart_canvas"));
  world.run(0.1);
  const std::string shownText = world.text("heart_count_down");
  EXPECT_TRUE(shownText == "Get +3 Heart in 00:02:00" || shownText == "Get +3 Heart in 00:01:59") << shownText;
  // Half of the remaining two minutes: still too early for the refill, so the menu must stay.
  world.run(60);
  EXPECT_EQ(world.scene(), "menu");
  // Closed and opened again, it counts on from the record.
  world.click("close_heart");
  EXPECT_FALSE(world.shown("heart_canvas"));
  world.click("start_button");
  world.run(0.1);
  // The clock kept counting while the screen was closed and did not start again at five minutes.
  EXPECT_EQ(world.text("heart_count_down").substr(16), "00:01:00");
  // 62 s passes the last minute. The level that then loads is the stored current_level, 9.
  world.run(62);
  EXPECT_EQ(world.scene(), "level_9");
  EXPECT_EQ(world.store().getInt("life_player", -1), 3);
  EXPECT_EQ(world.store().getString("start_count_time", "x"), "");
}

TEST_F(ScreensTest, MenuStartWithoutHeartsAndNoCountdownRefillsAndPlays) {
  // No start_count_time is stored here, unlike in the test above, so there is nothing to wait for
  // and the hearts are refilled at once.
  world.store().setInt("life_player", 0);
  world.open("menu");
  world.click("start_button");
  world.run(1.2);
  EXPECT_EQ(world.scene(), "level_1");
  EXPECT_EQ(world.store().getInt("life_player", -1), 3);
}

TEST_F(ScreensTest, LevelButtonsLoadTheirSceneWhateverTheHearts) {
  // A scene with two buttons that call different methods of one load_new_scene. The references go
  // by id, so "picker" and "fade" must match the ids given here. The scene is named menu so that
  // the checks can tell it from the levels, and the fade image starts inactive and fully
  // transparent.
  const nlohmann::json picker = {
      {"name", "menu"},
      {"objects",
       {{{"id", "picker"},
         {"name", "picker"},
         {"components", {{{"type", "Canvas"}}, {{"type", "load_new_scene"}, {"name_new_level", "level_9"},
                                                {"loadingBg", {{"ref", "fade"}}}}}},
         {"children",
          {{{"name", "level_9_button"},
            {"components", {{{"type", "UIRect"}}, {{"type", "UIButton"}, {"target", {{"ref", "picker"}}},
                                                   {"behaviour", "load_new_scene"}, {"method", "LoadButton"}}}}},
           {{"name", "play_button"},
            {"components", {{{"type", "UIRect"}}, {{"type", "UIButton"}, {"target", {{"ref", "picker"}}},
                                                   {"behaviour", "load_new_scene"}, {"method", "clickStartGame"}}}}},
           {{"id", "fade"},
            {"name", "fade"},
            {"active", false},
            {"components", {{{"type", "UIRect"}}, {{"type", "UIImage"}, {"color", {0.2, 0.1, 0, 0}}}}}}}}}}}};
  // No hearts and a current_level of 30: neither may stop the level button from loading level_9.
  world.store().setInt("life_player", 0);
  world.store().setInt("current_level", 30);
  world.engine().scenes().loadSceneJson(picker);
  world.engine().step();
  world.click("level_9_button");
  world.run(1.0);
  EXPECT_EQ(world.scene(), "menu") << "a slow fade: one hundredth per step";
  EXPECT_TRUE(world.shown("fade"));
  world.run(1.0);
  EXPECT_EQ(world.scene(), "level_9");

  // Set again so that the second half starts from known progress, whatever the first load stored.
  world.store().setInt("current_level", 30);
  world.engine().scenes().loadSceneJson(picker);
  world.engine().step();
  world.click("play_button");
  // Far shorter than the fade seen above, so the level can only be there if no fade was played.
  world.run(0.2);
  EXPECT_EQ(world.scene(), "level_30") << "at once, without the overlay";
}

TEST_F(ScreensTest, GoalBannerForCustomLevels) {
  struct Case {
    int level;
    std::string goal;
  };
  // Read from a real level instead of being written out, so the test does not depend on the
  // wording of the default goal.
  const std::string defaultGoal = [&] {
    world.open("level_1");
    return world.text("goal_text");
  }();
  // Levels 11 and 12 are neighbours with different goals, which shows that the goal is chosen by
  // exact level and not by range.
  for (const Case& c : {Case{89, "Save the girl"}, Case{90, "KILL THE GOLBINS"}, Case{11, "Save the girl"},
                        Case{23, "KILL THE GOLBINS"}, Case{1, defaultGoal}, Case{12, defaultGoal}}) {
    // Only the level frame and a bare Player object, so levels without a fixture file can be
    // checked too.
    world.engine().scenes().loadSceneJson(
        {{"name", "level_" + std::to_string(c.level)}, {"objects", {{{"template", "frame/level_frame"}}, {{"name", "Player"}, {"tag", "Player"}}}}});
    world.engine().step();
    EXPECT_EQ(world.text("goal_text"), c.goal) << "level " << c.level;
    // The number is padded to three digits: 1 gives "LEVEL 001" and 11 gives "LEVEL 011".
    EXPECT_EQ(world.text("level_name"), c.level < 10 ? "LEVEL 00" + std::to_string(c.level)
                                                     : "LEVEL 0" + std::to_string(c.level));
  }
}

TEST(CameraFit, KeepsThePortraitShapeOnAnyScreen) {
  struct Case {
    Vec2 screen;
    Rect viewport;
  };
  // The picture keeps a width to height ratio of 1:2. At 1080x1920 it is 960 wide, 8/9 of the
  // screen, with 1/18 free on each side. At 1080x2400 it is 2160 high, 0.9 of the screen, and the
  // spare tenth all goes to one side instead of being split. At 1920x1080 it is 540 wide, 9/32,
  // and centred.
  for (const Case& c : {Case{{540, 1080}, {0, 0, 1, 1}},
                        Case{{1080, 1920}, {1.0f / 18, 0, 8.0f / 9, 1}},
                        Case{{1080, 2400}, {0, 0.1f, 1, 0.9f}},
                        Case{{1920, 1080}, {(1 - 9.0f / 32) / 2, 0, 9.0f / 32, 1}}}) {
    Rect r = camera_set::fitViewport(c.screen);
    EXPECT_NEAR(r.x, c.viewport.x, 1e-5) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(r.y, c.viewport.y, 1e-5) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(r.w, c.viewport.w, 1e-5) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(r.h, c.viewport.h, 1e-5) << c.screen.x << "x" << c.screen.y;
  }
}

TEST(StorePage, EncodesTheAppIdAndRefusesAHostThatIsNotAPlainName) {
  EXPECT_EQ(store_page::buildUrl("store.example", "com.pinfall.game"),
            "https://store.example/store/apps/details?id=com.pinfall.game");
  // A port is kept as it is, while the id is percent-encoded byte by byte: the space becomes %20
  // and é, two bytes in UTF-8, becomes %C3%A9.
  EXPECT_EQ(store_page::buildUrl("store.example:8443", "a b&c=d/é"),
            "https://store.example:8443/store/apps/details?id=a%20b%26c%3Dd%2F%C3%A9");
  // Each host breaks the form in its own way, among them a path, a user part, an empty port, a
  // port of six digits, a leading dot and a space. A refusal gives back an empty address.
  for (const char* host : {"", "evil.example/path?", "a.example@b.example", "javascript:alert(1)",
                           "host:", "host:123456", ".example", "ex ample"})
    EXPECT_EQ(store_page::buildUrl(host, "x"), "") << host;
}

}  // namespace
