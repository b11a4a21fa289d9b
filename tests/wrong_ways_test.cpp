// The chain and boss levels' wrong ways: the move that looks right but is not, or cutting and
// pulling in another order than the solution's, run to its end: it loses or leaves the level
// undecided. (Single pulls and reversed orders are tried for every level by the level tests.)
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

struct WrongWay {
  int level;
  const char* script;
  const char* outcome;
};

class LevelWrongWayTest : public GameTest, public ::testing::WithParamInterface<WrongWay> {};

TEST_P(LevelWrongWayTest, TheWrongWayDoesNotWin) {
  game.loadScene("level_" + std::to_string(GetParam().level));
  game.applyActions(GetParam().script);
  game.run(16);
  EXPECT_EQ(game.outcome(), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, LevelWrongWayTest,
    ::testing::Values(
        // The pin beside the hanging chest lets the lava down onto the player.
        WrongWay{19, R"({"actions": [{"t": 0.5, "tap": "key1"}]})", "fail"},
        // The mace kills the boss on the trapdoor, but under the low roof his body bars the way.
        WrongWay{21, R"({"actions": [{"t": 0.5, "tap": "key3"}, {"t": 2.5, "tap": "key2"}]})", "none"},
        // The chain over the player's own head: the stone falls on it.
        WrongWay{22, R"({"actions": [{"t": 0.8, "swipe": [[1.4, 0.3], [2.4, 0.3]], "duration": 0.2}]})", "fail"},
        // The left and top chains first: the chest swings out over the lava and drops in it.
        WrongWay{24, R"({"actions": [
          {"t": 0.8, "swipe": [[-1.8, 1.9], [-0.6, 1.9]], "duration": 0.2},
          {"t": 1.4, "swipe": [[-0.4, 2.7], [0.4, 2.7]], "duration": 0.2},
          {"t": 7.0, "swipe": [[1.2, 1.6], [2.6, 1.6]], "duration": 0.25}]})", "fail"},
        // The pin before the chain: the stone only hangs, and the player drops on the boss.
        WrongWay{25, R"({"actions": [
          {"t": 0.5, "tap": "key1"},
          {"t": 2.5, "swipe": [[0.0, 1.0], [1.0, 1.0]], "duration": 0.2}]})", "fail"},
        // The boss lands before the player holds the sword: the zone turns him at the boss, he
        // picks the sword up on the way and stands, and the boss never comes.
        WrongWay{26, R"({"actions": [{"t": 0.5, "tap": "key1"}, {"t": 1.5, "tap": "key2"}]})", "none"}),
    [](const auto& info) { return "level_" + std::to_string(info.param.level); });

}  // namespace
