// Levels from 51 on played the way a hurried player might try them: a pin left out, or the pulls
// bunched together, must not win, and a right plan must win at a human pace, not on one tick.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "levels/key_door_opener.h"
#include "test_support.h"

namespace {

std::string sceneOf(int level) { return "level_" + std::to_string(level); }

/// An action script tapping each pin at its time.
std::string taps(const std::vector<std::pair<const char*, double>>& pulls) {
  std::string actions;
  for (auto& [pin, t] : pulls)
    actions += std::string(actions.empty() ? "" : ", ") + R"({"t": )" + std::to_string(t) + R"(, "tap": ")" +
               pin + "\"}";
  return R"({"actions": [)" + actions + "]}";
}

/// Runs until the level is decided or `seconds` have passed.
void playUntilDecided(GameHarness& game, double seconds) {
  while (game.now() < seconds && game.outcome() == "none") game.run(0.5);
}

struct ShortcutCase {
  int level;
  std::vector<std::pair<const char*, double>> pulls;
  /// Long enough for the slowest way round to have come to its end.
  double seconds;
  /// "fail", or "none" where the level just stays undecided.
  const char* outcome;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << sceneOf(c.level) << " " << taps(c.pulls); }

class ShortcutTest : public GameTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutTest, AShortcutPastTheLevelsIdeaDoesNotWin) {
  const ShortcutCase& c = GetParam();
  game.loadScene(sceneOf(c.level));
  game.applyActions(taps(c.pulls));
  playUntilDecided(game, c.seconds);
  EXPECT_EQ(game.outcome(), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShortcutTest,
    ::testing::Values(
        // No explosive: the armed player, after the goblin, hops against the wooden gate and
        // climbs it, but it reaches up to the explosive's pin and he never gets over.
        ShortcutCase{59, {{"key_sword", 0.6}, {"key_player", 3.0}}, 30, "none"},
        // The goblin's pin left in: no gold may splash from the sword's pin onto the player.
        ShortcutCase{64, {{"key_gold", 0.5}, {"key_sword", 1.5}}, 15, "none"},
        // The alarm pin left in: blast and lava both come at once, yet the explosive only goes off
        // on the pin above the goblin, and the spider reaches the player.
        ShortcutCase{66, {{"key2", 0.5}, {"key3", 1.0}}, 15, "fail"},
        ShortcutCase{66, {{"key3", 0.5}, {"key2", 0.6}}, 15, "fail"},
        // The lava's pin left in: the blast and the stone kill goblin 1 and the spider, but
        // goblin 2 stands beside the thrower until the lava comes.
        ShortcutCase{66, {{"key2", 0.3}, {"key1", 1.0}}, 15, "none"},
        ShortcutCase{66, {{"key1", 0.5}, {"key2", 0.6}}, 15, "none"},
        // The player down first, the crate hard after him: he reaches the lava before the water.
        ShortcutCase{68, {{"key2", 0.5}, {"key1", 1.0}}, 15, "fail"},
        // The mace dropped before the thrower comes under it rolls off his walkway into the
        // trench, so he walks on alive and stones the player going for the gold.
        ShortcutCase{81, {{"key_mace", 0.5}, {"key_gold", 6.0}}, 15, "fail"},
        ShortcutCase{81, {{"key_mace", 0.5}, {"key_gold", 8.0}}, 15, "fail"}),
    [](const auto& info) { return sceneOf(info.param.level) + "_" + std::to_string(info.index); });

// A plan of two pulls wins at every pace near it: each pull a little sooner or later.
void expectWinsAtEveryPaceNear(const std::string& level, const std::string& first,
                               std::initializer_list<double> firstTimes, const std::string& second,
                               std::initializer_list<double> secondTimes) {
  for (double a : firstTimes)
    for (double b : secondTimes) {
      SCOPED_TRACE(testing::Message() << first << " at " << a << ", " << second << " at " << b);
      GameHarness game;
      game.loadScene(level);
      game.applyActions(taps({{first.c_str(), a}, {second.c_str(), b}}));
      playUntilDecided(game, b + 8);
      EXPECT_EQ(game.outcome(), "win");
    }
}

// Level 68: the crate may drop a little sooner or later, and the player go down a little sooner
// or later, and the water still cools all the lava before he walks over it.
TEST(LevelPaceTest, LevelSixtyEightWinsAtEveryPaceNearItsPlan) {
  expectWinsAtEveryPaceNear("level_68", "key1", {0.6, 0.8, 1.0}, "key2", {3.8, 4.0, 4.2});
}

// Level 81: the mace kills the thrower only by landing on him at the end of his walk; that pass
// leaves the mace a window of nearly a second, and the gold may come a little sooner or later.
TEST(LevelPaceTest, LevelEightyOneWinsAtEveryPaceNearItsPlan) {
  expectWinsAtEveryPaceNear("level_81", "key_mace", {4.4, 4.8}, "key_gold", {5.8, 6.2});
}

// Level 64's door counts each of its three pins as it passes (a pin resting in its zone would
// count at once); none rests there, so nothing is counted before a pull, and two pins leave the
// player standing.
TEST_F(GameTest, LevelSixtyFoursDoorCountsOnlyPulledPins) {
  game.loadScene("level_64");
  game.run(0.4);
  SceneObject* zone = game.find("open_zone");
  ASSERT_NE(zone, nullptr);
  auto* door = zone->getComponent<KeyDoorOpener>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->count, 0) << "a pin lies in the door's zone from the start";

  game.applyActions(taps({{"key_sword", 0.5}, {"key_goblin", 1.5}}));
  game.run(5);
  EXPECT_EQ(door->count, 2);
  EXPECT_FALSE(door->readly) << "the walk started with the gold still held";
}

}  // namespace
