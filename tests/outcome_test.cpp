// The progress store and the level outcome controller.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameManagerTarvex.h"
#include "core/Triger_Win_Fail.h"
#include "spine_support.h"

using GM = GameManagerTarvex;

namespace {

/// A program whose store lives in a temporary folder, so saves can be told from unsaved writes.
struct SavedStoreRun {
  // The folder name joins the random seed and the test's name, so tests do not share a store. The
  // folder is emptied first, or saves left by an earlier run would be read as this one's, and the
  // statics are reset before the engine is built.
  SavedStoreRun() {
    dir = std::filesystem::temp_directory_path() /
          ("pinfall_spine_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TypeRegistry::resetStatics();
    EngineConfig config;
    config.assetsDir = PINFALL_ASSETS_DIR;
    config.dataDir = dir;
    engine = std::make_unique<Engine>(config);
  }
  ~SavedStoreRun() {
    // The engine goes first because members are destroyed only after this body ends; otherwise it
    // would still be alive while its store's folder was removed.
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  /// What a restarted program would read.
  Store onDisk() const { return Store(engine->store().file()); }

  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
};

}  // namespace

TEST(ProgressStore, FreshInstallReadsTheDefaults) {
  spine::Run run;
  EXPECT_EQ(GM::getNumberLife(), 3);
  EXPECT_EQ(GM::getNumberScore(), 0);
  EXPECT_EQ(GM::getCurrentLevel(), 1);
  EXPECT_EQ(GM::getUnclockLevel(), 1);
  EXPECT_EQ(GM::NUMBER_SCORE_KEY, "number_score");
  EXPECT_EQ(GM::CURRENT_LEVEL_KEY, "current_level");
  EXPECT_EQ(GM::UNLOCK_LEVEL_KEY, "unlock_level");
  EXPECT_EQ(GM::NUMBER_LIFE, "life_player");
  EXPECT_EQ(GM::MUSIC_CAN_PLAY, "music_status");
  EXPECT_EQ(GM::SOUND_CAN_PLAY, "sound_status");
}

TEST(ProgressStore, HeartsAboveThreeAreRefusedAndNotSaved) {
  SavedStoreRun run;
  GM::saveNumberLIFE(3);
  GM::saveNumberLIFE(4);
  EXPECT_EQ(GM::getNumberLife(), 3);
  // The default of -1 is no valid heart count, so a key that was never saved cannot pass for a
  // stored 3.
  EXPECT_EQ(run.onDisk().getInt("life_player", -1), 3);
  GM::saveNumberLIFE(1);
  EXPECT_EQ(run.onDisk().getInt("life_player", -1), 1);
}

TEST(ProgressStore, UnlockRuleNeverLowersNorPassesTheLastLevelAndWaitsForTheNextSave) {
  SavedStoreRun run;
  // Level 91 lies past the last one, 90. It is refused whole, not clamped: the unlocked level
  // stays at 1 instead of becoming 90, and no key is written.
  GM::setUnclockLevel(91);
  EXPECT_EQ(GM::getUnclockLevel(), 1);
  EXPECT_FALSE(run.engine->store().hasKey("unlock_level"));

  // This setter stores its value without the rule, so it can put 7 in place and later lower it to
  // 5. The ordinary setter then has a higher level to respect when it is given 5.
  GM::setUnclockLeveDebugg(7);
  GM::setUnclockLevel(5);
  EXPECT_EQ(GM::getUnclockLevel(), 7);

  GM::setUnclockLeveDebugg(5);
  GM::saveNumberScore(0);  // saves unlocked 5
  GM::setUnclockLevel(6);
  EXPECT_EQ(GM::getUnclockLevel(), 6);            // seen at once ...
  EXPECT_EQ(run.onDisk().getInt("unlock_level"), 5);  // ... but not yet saved
  GM::saveNumberScore(10);
  EXPECT_EQ(run.onDisk().getInt("unlock_level"), 6);
}

TEST(ProgressStore, CurrentLevelRaisesTheUnlockedLevelAndSaves) {
  SavedStoreRun run;
  GM::setUnclockLeveDebugg(9);
  GM::setCurrentLevel(12);
  // The file is read once, after the call, so both keys are checked against the same save. The 9
  // set before it must have been raised to 12.
  Store disk = run.onDisk();
  EXPECT_EQ(disk.getInt("unlock_level"), 12);
  EXPECT_EQ(disk.getInt("current_level"), 12);
  GM::setCurrentLevel(4);  // an earlier level keeps the furthest one
  EXPECT_EQ(GM::getUnclockLevel(), 12);
  EXPECT_EQ(GM::getCurrentLevel(), 4);
}

TEST(ProgressStore, AdAndStoreSettingsComeFromTheSettingsFile) {
  spine::Run run;
  // Only presence is checked for the ids, so their values can change in the settings file without
  // touching this test.
  EXPECT_FALSE(GM::id_ads_full().empty());
  EXPECT_FALSE(GM::id_ads_banner().empty());
  EXPECT_FALSE(GM::id_ads_reward().empty());
  EXPECT_FALSE(GM::app_id_ads().empty());
  EXPECT_FALSE(GM::test_device_ids().empty());
  EXPECT_EQ(GM::store_host(), "store.example") << "a neutral placeholder until the release sets it";
  EXPECT_FALSE(GM::app_package_id().empty());
}

// -- the outcome controller -----------------------------------------------------------------

namespace {

/// A level with the controller, its panels and HUD, and a player; nothing falls on the player.
struct Level : spine::Run {
  Level() : spine::Run("quiet_level.json") { step(); }  // start steps have run
  bool active(const std::string& name) const {
    // The result is false for a missing object as well as for one hidden by itself or through a
    // parent.
    SceneObject* o = findAny(name);
    return o && o->activeInHierarchy();
  }
};

}  // namespace

TEST(OutcomeController, FailAndWinInOneFrameEndAsAFail) {
  Level level;
  // Both requests are raised before the controller steps, so it meets them in the same frame. The
  // win is asked for first and still loses.
  Triger_Win_Fail::showWin();
  Triger_Win_Fail::showFail();
  level.step();
  ASSERT_EQ(level.outcomes().size(), 1u);
  EXPECT_EQ(level.outcomes()[0].first, "fail");
  level.until(level.engine->time() + 1.5);
  EXPECT_EQ(level.outcomes().size(), 1u);
  EXPECT_TRUE(level.active("fail_panel"));
  EXPECT_FALSE(level.active("win_panel"));
  // One heart of three is gone, while the score of 0 and the unlocked level of 1 below show that
  // no part of the win was paid.
  EXPECT_EQ(GM::getNumberLife(), 2);
  EXPECT_EQ(GM::getNumberScore(), 0);
  EXPECT_EQ(GM::getUnclockLevel(), 1);
}

TEST(OutcomeController, LaterRequestsAreIgnoredOnceAnOutcomeStarted) {
  Level level;
  Triger_Win_Fail::showFail();
  // This step lets the first fail start before the other requests arrive. Were the second fail
  // accepted, the hearts would drop to 1.
  level.step();
  Triger_Win_Fail::showFail();
  Triger_Win_Fail::showWin();
  level.until(level.engine->time() + 3);
  ASSERT_EQ(level.outcomes().size(), 1u);
  EXPECT_EQ(GM::getNumberLife(), 2);
  EXPECT_FALSE(level.active("win_panel"));
}

TEST(OutcomeController, FailShowsThePanelOneSecondLaterAndHidesTheHud) {
  Level level;
  // Taken before the request, so the second is measured from the moment the fail was raised.
  double raised = level.engine->time();
  Triger_Win_Fail::showFail();
  level.step();
  level.until(raised + 1.0);
  EXPECT_FALSE(level.active("fail_panel"));
  // The heart is taken together with the panel, not when the fail is raised, so all three are
  // still there.
  EXPECT_EQ(GM::getNumberLife(), 3);
  level.step(2);
  EXPECT_TRUE(level.active("fail_panel"));
  for (const char* hidden : {"skip_button", "reload", "level_name", "containHeart", "goal_banner"})
    EXPECT_FALSE(level.active(hidden)) << hidden;
  EXPECT_EQ(GM::getNumberLife(), 2);
}

TEST(OutcomeController, FailingWithNoHeartsLeftKeepsZero) {
  Level level;
  GM::saveNumberLIFE(0);
  Triger_Win_Fail::FAIL_FLAG = true;  // written directly, as the particles do
  level.until(level.engine->time() + 1.2);
  EXPECT_TRUE(level.active("fail_panel"));
  EXPECT_EQ(GM::getNumberLife(), 0);
}

TEST(OutcomeController, WinPaysCoinsRefreshesCoinTextsAndUnlocksTheNextLevel) {
  Level level;
  GM::setCurrentLevel(7);
  GM::saveNumberScore(120);
  Triger_Win_Fail::showWin();
  level.until(level.engine->time() + 1.2);
  EXPECT_TRUE(level.active("win_panel"));
  // A win pays 50 coins: 120 + 50 = 170. Setting the current level to 7 also unlocked 7, so the
  // win raises that to 8.
  EXPECT_EQ(GM::getNumberScore(), 170);
  EXPECT_EQ(GM::getUnclockLevel(), 8);
  EXPECT_EQ(GM::getNumberLife(), 3);
  EXPECT_EQ(level.component<UIText>("coin_text")->text, "170");
  EXPECT_FALSE(level.active("skip_button"));
  EXPECT_FALSE(level.active("containHeart"));
  EXPECT_FALSE(level.active("goal_banner"));
  EXPECT_TRUE(level.active("reload"));  // the win leaves the reload button
}

TEST(OutcomeController, WinningTheLastLevelUnlocksNothingFurther) {
  Level level;
  // This unlocks 90 too. The win would ask for 91, which the unlock rule refuses, but the 50 coins
  // are still paid.
  GM::setCurrentLevel(90);
  Triger_Win_Fail::showWin();
  level.until(level.engine->time() + 1.2);
  EXPECT_EQ(GM::getNumberScore(), 50);
  EXPECT_EQ(GM::getUnclockLevel(), 90);
}

TEST(OutcomeController, AFlagLeftFromThePreviousLevelIsClearedAtTheNextStart) {
  spine::Run run;
  // The flags are static and outlive a scene, so they are set before the load to stand for
  // leftovers. An outcome is recorded within a step of its flag, so half a second is enough to
  // show that they were cleared.
  Triger_Win_Fail::FAIL_FLAG = true;
  Triger_Win_Fail::FAIL_OH_NO = true;
  Triger_Win_Fail::isShow = true;
  run.load("quiet_level.json");
  run.until(0.5);
  EXPECT_TRUE(run.outcomes().empty());
  EXPECT_EQ(GM::getNumberLife(), 3);
  Triger_Win_Fail::showFail_NO_OH();  // the second kind still fails this level
  run.until(2.0);
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "fail");
  EXPECT_EQ(GM::getNumberLife(), 2);
}

TEST(OutcomeController, CameraZoomsOntoThePlayerAndStopsJustBelowThree) {
  Level level;
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6.4f);
  Triger_Win_Fail::showWin();
  level.until(level.engine->time() + 1.2);
  EXPECT_LT(camera->orthographicSize, 6.4f);
  level.until(level.engine->time() + 3);
  EXPECT_LT(camera->orthographicSize, 3.0f);
  // The zoom shrinks in steps until the size is below 3, so the last step may overshoot by up to
  // 0.055 and end anywhere from 2.945 to just under 3. The extra 1e-4 allows for float rounding.
  EXPECT_GE(camera->orthographicSize, 3.0f - 0.055f - 1e-4f);
  Vec3 onto = level.findAny("contentPlayer")->position();
  Vec3 at = camera->gameObject().position();
  EXPECT_NEAR(at.x, onto.x, 1e-3);
  EXPECT_NEAR(at.y, onto.y, 1e-3);
  // Only x and y follow the player; the camera keeps its depth.
  EXPECT_FLOAT_EQ(at.z, -10);
}

TEST(OutcomeController, ASmallCameraKeepsItsSizeButStillFollowsThePlayer) {
  Level level;
  Camera* camera = Camera::main();
  camera->orthographicSize = 2.5f;
  // The controller holds a size of its own, so it gets the same 2.5 as the camera. That is already
  // below 3, which leaves no zoom step to take.
  level.findAny("level_outcome")->getComponent<Triger_Win_Fail>()->zoomSize_camera = 2.5f;
  Triger_Win_Fail::showFail();
  level.until(level.engine->time() + 2);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 2.5f);
  Vec3 onto = level.findAny("contentPlayer")->position();
  EXPECT_NEAR(camera->gameObject().position().x, onto.x, 1e-3);
}
