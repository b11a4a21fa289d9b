// A full-screen ad holds the level: while it covers the screen nothing of the scene moves, no
// timed step runs, no outcome is taken and every sound stands still; closed, the game goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/audio/audio.h"
#include "platform/scene_manager.h"
#include "platform/scene_object.h"
#include "test_support.h"

namespace {

/// Records what reaches the sound device.
struct DeviceLog : AudioOutput {
  std::vector<std::string>* log;
  explicit DeviceLog(std::vector<std::string>* l) : log(l) {}
  void play(const AudioSource& s) override { log->push_back("play " + s.clipPath); }
  void pause(const AudioSource& s) override { log->push_back("pause " + s.clipPath); }
  void unPause(const AudioSource& s) override { log->push_back("unpause " + s.clipPath); }
  void stop(const AudioSource&) override {}
  void setVolume(const AudioSource&) override {}
  void playOneShot(const AudioSource&, const AudioClip& c, float) override { log->push_back("shot " + c.path); }
  void holdAll(bool held) override { log->push_back(held ? "hold" : "release"); }
};

int count(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// Three restarts, a wrong pull (lava onto the gold), then the fourth restart, which shows the ad.
// The fail that pull leads to would come about 2 s later; the ad stays up for 6 s.
constexpr const char* kWrongPullThenAd = R"({"actions": [
  {"t": 0.5, "click": "reload"}, {"t": 1.5, "click": "reload"}, {"t": 2.5, "click": "reload"},
  {"t": 4.0, "tap": "key1"}, {"t": 4.2, "click": "reload"}, {"t": 10.2, "click": "ad_close"}]})";

class AdHoldTest : public GameTest {};

TEST_F(AdHoldTest, AFailDueUnderTheRestartAdNeverRunsAndCostsNoHeart) {
  std::vector<std::string> device;
  game.loadScene("level_2");
  game.engine().audio().setOutput(std::make_unique<DeviceLog>(&device));
  game.applyActions(kWrongPullThenAd);
  game.run(4.3);
  ASSERT_TRUE(game.engine().ads().overlayShown()) << "the fourth restart shows the ad";
  EXPECT_TRUE(game.engine().gameHeld());
  EXPECT_EQ(device.back(), "hold");

  SceneObject* lava = game.find("DUNG_NHAM");
  ASSERT_NE(lava, nullptr);
  const Vec3 lavaAt = lava->position();
  const double gameTime = game.engine().time();
  const size_t cues = game.trace("cue").size();
  game.run(5.8);  // the ad is still up at 10.1
  ASSERT_TRUE(game.engine().ads().overlayShown());
  EXPECT_EQ(game.engine().time(), gameTime) << "game time stands still";
  EXPECT_EQ(lava->position().x, lavaAt.x) << "the lava hangs where it was";
  EXPECT_EQ(lava->position().y, lavaAt.y);
  EXPECT_EQ(game.outcome(), "none");
  EXPECT_EQ(game.trace("cue").size(), cues) << "no sound cue under the ad";
  EXPECT_EQ(device.back(), "hold") << "nothing reached the sound device under the ad";
  EXPECT_EQ(game.store().value("life_player", 3), 3);

  game.run(0.5);  // closed at 10.2: the restart goes on behind its overlay
  EXPECT_FALSE(game.engine().gameHeld());
  EXPECT_EQ(count(device, "release"), 1) << "the sounds go on when the ad closes";
  game.run(3);
  EXPECT_EQ(game.engine().scenes().activeSceneName(), "level_2");
  EXPECT_EQ(game.outcome(), "none");
  EXPECT_EQ(game.store().value("life_player", 3), 3) << "as the same restart without the ad";
  int loads = 0;
  for (auto& e : game.trace("scene")) loads += e.value("name", "") == "level_2";
  EXPECT_EQ(loads, 5) << "the first start, three restarts and the one after the ad";
}

TEST_F(AdHoldTest, TheWinSequenceAndItsSoundsWaitUnderAVideoAndGoOnAfterIt) {
  std::vector<std::string> device;
  game.loadScene("level_1");
  game.engine().audio().setOutput(std::make_unique<DeviceLog>(&device));
  auto ad = game.engine().ads().createRewarded("hold-test");
  ad->load({});
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "key1"}]})");
  while (game.now() < 8 && game.outcome() == "none") game.run(1.0 / 60);
  ASSERT_EQ(game.outcome(), "win");
  ASSERT_TRUE(ad->isLoaded());
  // The win was taken this tick; its panel, cue and coins are due 1 s later. A video covers it.
  const int coins = game.store().value("number_score", 0);
  ad->show();
  EXPECT_TRUE(game.engine().gameHeld());
  EXPECT_EQ(count(device, "hold"), 1);
  game.run(6);  // the video has paid after 5 s and is still up
  EXPECT_NE(game.find("containHeart"), nullptr) << "the win sequence stood still";
  EXPECT_EQ(game.store().value("number_score", 0), coins);
  EXPECT_EQ(device.back(), "hold") << "no sound started under the video";
  const size_t soundsUnderTheAd = device.size();
  game.engine().ads().pressClose();
  game.run(1.5);
  EXPECT_EQ(count(device, "release"), 1);
  EXPECT_EQ(game.find("containHeart"), nullptr) << "it went on once the video closed";
  EXPECT_EQ(game.store().value("number_score", 0), coins + 50);
  EXPECT_GT(device.size(), soundsUnderTheAd + 1) << "the win cue sounds after the video";
}

}  // namespace
