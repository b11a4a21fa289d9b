// The boss levels' near misses: the way that looks right but is not, run to its end.
// (Single pulls and reversed orders are tried for every level by the level tests.)
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

struct NearMiss {
  int level;
  const char* script;
  const char* outcome;
};

class BossLevelNearMissTest : public GameTest, public ::testing::WithParamInterface<NearMiss> {};

TEST_P(BossLevelNearMissTest, DoesNotWin) {
  game.loadScene("level_" + std::to_string(GetParam().level));
  game.applyActions(GetParam().script);
  game.run(16);
  EXPECT_EQ(game.outcome(), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, BossLevelNearMissTest,
    ::testing::Values(
        // The mace kills the boss on the trapdoor, but under the low roof his body bars the way.
        NearMiss{21, R"({"actions": [{"t": 0.5, "tap": "key3"}, {"t": 2.5, "tap": "key2"}]})", "none"},
        // The boss lands before the player holds the sword: the zone turns him at the boss, he
        // picks the sword up on the way and stands, and the boss never comes.
        NearMiss{26, R"({"actions": [{"t": 0.5, "tap": "key1"}, {"t": 1.5, "tap": "key2"}]})", "none"}),
    [](const auto& info) { return "level_" + std::to_string(info.param.level); });

}  // namespace
