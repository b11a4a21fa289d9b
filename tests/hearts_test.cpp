// The heart countdown on the UTC clock: reading the record (also a broken one, or one the clock
// has been set back past), its display, the level-start refill, and a countdown that runs on while
// the app is closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/HeartCountdown.h"
#include "core/Triger_Win_Fail.h"
#include "core/init_data_level.h"
#include "screens_support.h"

using namespace screens_test;

namespace {

const long long kNow = static_cast<long long>(kUtc);

struct HeartsTest : ::testing::Test {
  World world;
  void SetUp() override { world.boot(); }
  void record(const std::string& value) { world.store().setString("start_count_time", value); }
  std::string record() { return world.store().getString("start_count_time", "<absent>"); }
};

TEST_F(HeartsTest, RemainingTimeFromTheRecord) {
  struct Case {
    std::string record;
    long long remaining;
    std::string recordAfter;  // "" : unchanged
  };
  const std::string now = std::to_string(kNow);
  for (const Case& c : {
           Case{std::to_string(kNow), 300, ""},
           Case{std::to_string(kNow - 1), 299, ""},
           Case{std::to_string(kNow - 299), 1, ""},
           Case{std::to_string(kNow - 300), 0, ""},
           Case{std::to_string(kNow - 86400), 0, ""},
           // Broken records count as run out, so the next check clears them and refills once.
           Case{"soon", 0, ""},
           Case{"17980000x", 0, ""},
           Case{" 1798000000", 0, ""},
           Case{"99999999999999999999999", 0, ""},
           Case{"-9223372036854775808", 0, ""},
           // A clock set back before the start: a full countdown from now, never longer.
           Case{std::to_string(kNow + 1), 300, now},
           Case{std::to_string(kNow + 365LL * 86400), 300, now},
           Case{"9223372036854775807", 300, now},
       }) {
    record(c.record);
    EXPECT_EQ(HeartCountdown::remaining(), c.remaining) << "record '" << c.record << "'";
    EXPECT_EQ(record(), c.recordAfter.empty() ? c.record : c.recordAfter) << "record '" << c.record << "'";
  }
}

TEST(HeartCountdownFormat, HoursMinutesSecondsOfTheDayPart) {
  struct Case {
    long long seconds;
    const char* text;
  };
  for (const Case& c : {Case{299, "00:04:59"}, Case{300, "00:05:00"}, Case{1, "00:00:01"}, Case{0, "00:00:00"},
                        Case{3661, "01:01:01"}, Case{86399, "23:59:59"}, Case{86400 + 61, "00:01:01"}})
    EXPECT_EQ(HeartCountdown::format(c.seconds), c.text) << c.seconds;
}

TEST_F(HeartsTest, ALevelStartGivesBackOneHeartForARunOutCountdown) {
  struct Case {
    int hearts;
    std::string record;
    int heartsAfter;
    std::string recordAfter;
  };
  const std::string runOut = std::to_string(kNow - 301);
  const std::string running = std::to_string(kNow - 10);
  for (const Case& c : {Case{0, runOut, 1, ""}, Case{2, runOut, 3, ""}, Case{3, runOut, 3, ""},
                        Case{0, running, 0, running}, Case{0, "", 0, ""}, Case{0, "garbage", 1, ""}}) {
    world.store().setInt("life_player", c.hearts);
    record(c.record);
    world.open("level_1");
    EXPECT_EQ(world.store().getInt("life_player", -1), c.heartsAfter) << c.hearts << " '" << c.record << "'";
    EXPECT_EQ(record(), c.recordAfter) << c.hearts << " '" << c.record << "'";
    // A second start with the record cleared gives nothing more.
    world.open("level_1");
    EXPECT_EQ(world.store().getInt("life_player", -1), c.heartsAfter);
  }
}

TEST(LevelBootstrap, LevelNumberFromTheSceneName) {
  EXPECT_EQ(init_data_level::levelFromSceneName("level_8"), 8);
  EXPECT_EQ(init_data_level::levelFromSceneName("level_90"), 90);
  for (const char* name : {"menu", "level_", "level_x", "level_0", "level_-3", "level_8b", "xlevel_8"})
    EXPECT_EQ(init_data_level::levelFromSceneName(name), 0) << name;
}

// The countdown keeps running while the app is closed: a second run of the program, ten minutes
// later on the same data folder, finds it run out when the menu's start button is pressed.
TEST_F(HeartsTest, CountdownRunsOnWhileTheAppIsClosed) {
  world.store().setInt("life_player", 1);
  world.store().setInt("unlock_level", 8);
  world.open("level_1");
  Triger_Win_Fail::showFail();  // the last heart: the fail panel starts the countdown
  world.run(1.3);
  ASSERT_EQ(world.store().getInt("life_player", -1), 0);
  const std::string started = record();
  ASSERT_FALSE(started.empty());

  world.boot(kUtc + 600);
  EXPECT_EQ(record(), started);
  world.open("menu");
  world.click("start_button");
  world.run(1.2);
  EXPECT_EQ(world.scene(), "level_8");
  EXPECT_EQ(world.store().getInt("life_player", -1), 3);
  EXPECT_EQ(record(), "");
}

// A clock set back by a day while the app was closed never locks the player out for a day.
TEST_F(HeartsTest, ClockSetBackRestartsTheCountdownFromNow) {
  world.store().setInt("life_player", 0);
  world.store().setInt("current_level", 9);
  record(std::to_string(kNow));
  ASSERT_TRUE(world.store().save());
  world.boot(kUtc - 86400);
  world.open("menu");
  world.click("start_button");
  ASSERT_TRUE(world.shown("heart_canvas"));
  world.run(0.1);
  EXPECT_EQ(world.text("heart_count_down").substr(16), "00:05:00");
  world.run(302);
  EXPECT_EQ(world.scene(), "level_9");
  EXPECT_EQ(world.store().getInt("life_player", -1), 3);
}

}  // namespace

namespace {

// The same through the command line: the store written by one program, then `pinfall run menu`
// ten minutes later with a click on start.
TEST(HeartsCommandLine, StartAfterTheCountdownRanOutWhileClosed) {
  World world;
  world.boot();
  world.store().setInt("life_player", 0);
  world.store().setString("start_count_time", std::to_string(kNow - 10));
  ASSERT_TRUE(world.store().save());

  const fs::path actions = world.dataDir() / "start.json";
  std::ofstream(actions) << R"({"actions": [{"t": 0.5, "click": "start_button"}]})";
  const fs::path output = world.dataDir() / "out.json";
  const std::string command = std::string(PINFALL_BINARY) + " run menu --assets " + world.assetsDir().string() + " --data-dir " +
                              world.dataDir().string() + " --utc " + std::to_string(kNow + 600) +
                              " --actions " + actions.string() + " --seconds 3 > " + output.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(output);
  std::string last, line;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  const nlohmann::json result = nlohmann::json::parse(last);
  EXPECT_EQ(result["scene"], "level_1");
  EXPECT_EQ(result["store"]["life_player"], 3);
  EXPECT_EQ(result["store"]["start_count_time"], "");
}

}  // namespace
