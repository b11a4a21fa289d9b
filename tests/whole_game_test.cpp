// The whole game as a new player meets it: from a fresh store, the menu's start, every level's
// solution and the win panel's next button, level after level. It plays every level shipped in
// an unbroken run from level 1; once all of them are there it ends back at the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/playthrough.h"
#include "core/GameManagerTarvex.h"

namespace {

/// The last level of the unbroken run of shipped levels from level 1.
int lastLevelInARow() {
  const auto scenes = std::filesystem::path(PINFALL_ASSETS_DIR) / "scenes";
  int n = 0;
  while (n < GameManagerTarvex::TOTAL_LEVEL &&
         std::filesystem::exists(scenes / ("level_" + std::to_string(n + 1) + ".json")))
    ++n;
  return n;
}

}  // namespace

TEST(WholeGame, AFreshPlayerWinsEveryLevelFromTheMenuOn) {
  const int last = lastLevelInARow();
  ASSERT_GE(last, 1);
  PlaythroughOptions options;
  options.assetsDir = PINFALL_ASSETS_DIR;
  options.lastLevel = last;
  const PlaythroughResult r = playThrough(options);

  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.refusals.empty()) << r.refusals.front();
  ASSERT_EQ(r.levels.size(), static_cast<size_t>(last));
  for (int n = 1; n <= last; ++n) {
    EXPECT_EQ(r.levels[n - 1].level, n);
    EXPECT_EQ(r.levels[n - 1].coins, n * GameManagerTarvex::NUM_SCORE_EARN_LEVEL) << "after level " << n;
  }

  std::vector<std::string> expected{"menu"};
  for (int n = 1; n <= last; ++n) expected.push_back("level_" + std::to_string(n));
  const bool wholeGame = last == GameManagerTarvex::TOTAL_LEVEL;
  if (wholeGame) expected.push_back("menu");
  EXPECT_EQ(r.scenes, expected);
  EXPECT_EQ(r.store.value("number_score", 0), last * GameManagerTarvex::NUM_SCORE_EARN_LEVEL);
  EXPECT_EQ(r.store.value("unlock_level", 0), wholeGame ? last : last + 1);
  if (wholeGame) { EXPECT_EQ(r.endScene, "menu"); }
}
