// The lava's loop belongs to its level: every way out of the level stops it.
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundManagerTarvexGame.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "test_support.h"

namespace {

struct WayOut {
  const char* name;
  const char* script;
};

class LavaLoopTest : public GameTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(LavaLoopTest, LeavingTheLevelStopsTheLavaLoop) {
  game.engine().store().setInt("number_score", 600);  // enough for a skip
  game.loadScene("level_2");
  game.run(0.3);
  SoundManagerTarvexGame::getInstance()->PlayLava_Background();  // as a lava emitter starts it
  game.applyActions(GetParam().script);
  game.run(8);
  bool stopped = false;
  for (auto& e : game.trace("cue"))
    stopped |= e.value("name", "") == "stopLava_Background" && e.value("stopped", false);
  EXPECT_TRUE(stopped) << "the loop played on after the level was left";
}

// Level 2: pulling key1 first burns the gold (the fail panel shows about 3 s later).
INSTANTIATE_TEST_SUITE_P(
    Ways, LavaLoopTest,
    ::testing::Values(WayOut{"home", R"({"actions": [{"t": 0.5, "click": "home_button"}]})"},
                      WayOut{"skip", R"({"actions": [{"t": 0.5, "click": "skip_button"}]})"},
                      WayOut{"restart", R"({"actions": [{"t": 0.5, "click": "reload"}]})"},
                      WayOut{"replay", R"({"actions": [{"t": 0.5, "tap": "key1"}, {"t": 6, "click": "replay"}]})"},
                      WayOut{"fail_home", R"({"actions": [{"t": 0.5, "tap": "key1"}, {"t": 6, "click": "fail_home"}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
