// Puzzle checks: the pull orders `pinfall orders` tries, its table and refusals, and the solution
// check of `pinfall validate`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <set>

#include "app/pull_orders.h"
#include "test_support.h"

namespace {

// Checks the count, the absence of repeats and the sequence of allPullOrders for zero to five
// pins. For three pins the count is 1 + 3 + 6 + 6 = 16.
TEST(PullOrders, EveryOrderOfEverySubsetOnceShortestFirst) {
  // n pins: the sum over k of n! / (n - k)! orders, the empty one included.
  const size_t expected[] = {1, 2, 5, 16, 65, 326};
  for (size_t n = 0; n < std::size(expected); ++n) {
    auto orders = allPullOrders(n);
    ASSERT_EQ(orders.size(), expected[n]) << n << " pins";
    std::set<std::vector<size_t>> distinct(orders.begin(), orders.end());
    EXPECT_EQ(distinct.size(), orders.size()) << "no order twice";
    for (size_t k = 1; k < orders.size(); ++k) {
      EXPECT_LE(orders[k - 1].size(), orders[k].size());
      // Orders of equal length must also rise strictly in lexicographic order, so the whole
      // sequence is fixed, as the two-pin list at the end spells out.
      if (orders[k - 1].size() == orders[k].size()) { EXPECT_LT(orders[k - 1], orders[k]); }
      // A set drops repeated indices, so equal sizes mean that no pin is pulled twice within one
      // order.
      EXPECT_EQ(std::set<size_t>(orders[k].begin(), orders[k].end()).size(), orders[k].size())
          << "one pull per pin";
    }
  }
  EXPECT_EQ(allPullOrders(2), (std::vector<std::vector<size_t>>{{}, {0}, {1}, {0, 1}, {1, 0}}));
}

// The first tap comes at 0.5 s and each later one a gap after it, here 0.5 + 2.5 = 3.0. The taps
// keep the sequence of the names passed in.
TEST(PullOrders, AScriptTapsThePinsGapSecondsApart) {
  auto script = pullScript({"key2", "key1"}, 2.5);
  ASSERT_EQ(script["actions"].size(), 2u);
  EXPECT_EQ(script["actions"][0], (nlohmann::json{{"t", 0.5}, {"tap", "key2"}}));
  EXPECT_EQ(script["actions"][1], (nlohmann::json{{"t", 3.0}, {"tap", "key1"}}));
  // Three pulls have two gaps between them, 2 * 2.5 = 5, so the last pull is at 5.5 s and the
  // fixed wait follows it.
  EXPECT_DOUBLE_EQ(pullRunSeconds(3, 2.5), 0.5 + 5 + kSecondsAfterLastPull);
}

// Runs the real command with two jobs, yet expects the rows in the sequence of allPullOrders,
// whichever run ends first.
TEST(OrdersCommand, PrintsEachOrderAndTheWinsOfTheTried) {
  ProcessResult r = runPinfall({"orders", "level_2", "--jobs", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = r.outLines();
  ASSERT_EQ(lines.size(), 6u) << r.out;  // five orders of two pins, then the summary
  // rfind with position 0 matches only at the start of the line, so these checks fix the result,
  // the pins and the whole second while leaving the decimals free.
  EXPECT_EQ(lines[0].rfind("none  (no pull)", 0), 0u) << lines[0];
  // Lava first onto the gold loses; the gold first wins, with or without the lava after it.
  EXPECT_EQ(lines[1].rfind("fail  key1       2.", 0), 0u) << r.out;
  EXPECT_EQ(lines[2].rfind("win   key2       3.", 0), 0u) << r.out;
  EXPECT_EQ(lines[3].rfind("fail  key1 key2  2.", 0), 0u) << r.out;
  EXPECT_EQ(lines[4].rfind("win   key2 key1  3.", 0), 0u) << r.out;
  // The counts must add up to the orders tried: 2 wins, 2 fails and the undecided run without a
  // pull make 5.
  EXPECT_EQ(lines[5], "level_2: 2 wins of 5 orders (2 fail, 1 undecided), pulls 3 s apart");
}

TEST(OrdersCommand, AllTabulatesEveryLevelAndDrawsTheCurve) {
  // Two of the game's levels in an assets folder of their own: one with pins, one without.
  TempDir assets;
  const std::filesystem::path game = PINFALL_ASSETS_DIR;
  // What the levels share is linked, while scenes and solutions become real folders holding just
  // the two chosen levels; linking those two as well would make --all run every level of the game.
  for (const char* shared : {"anim", "art", "physics.json", "settings", "sound", "templates"})
    std::filesystem::create_symlink(game / shared, assets.path() / shared);
  for (const char* folder : {"scenes", "solutions"}) {
    std::filesystem::create_directories(assets.path() / folder);
    for (const char* level : {"level_2.json", "level_22.json"})
      std::filesystem::copy_file(game / folder / level, assets.path() / folder / level);
  }
  const auto plot = assets.path() / "curve.png";
  ProcessResult r = runPinfall({"orders", "--all", "--plot", plot.string(), "--jobs", "2", "--assets",
                                assets.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = r.outLines();
  ASSERT_EQ(lines.size(), 4u) << r.out;  // the heading, two levels, the plot
  // Compared in full, spacing included, so a change to the column widths or to the level's timing
  // shows up here. Two wins of five orders give the 40 %.
  EXPECT_EQ(lines[1], "    2     2      1   3.18 s  2 of 5 (40 %)");
  EXPECT_EQ(lines[2].rfind("   22     0      1", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("no pins"), std::string::npos) << lines[2];

  std::ifstream png(plot, std::ios::binary);
  // 24 bytes are just enough: the 8-byte PNG signature, the length and type of the first chunk (4
  // bytes each), then width and height at offsets 16 and 20.
  std::string head(24, '\0');
  ASSERT_TRUE(png.read(head.data(), 24)) << "no picture written";
  EXPECT_EQ(head.substr(1, 3), "PNG");
  // PNG stores numbers with the high byte first. Each char goes through unsigned char so that a
  // byte above 127 does not turn negative before the shift. A width of 1400 is the bytes 0, 0, 5,
  // 120: 5 * 256 + 120.
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
           (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
  };
  EXPECT_EQ(be32(16), 1400u);
  EXPECT_EQ(be32(20), 1000u);
}

struct RefusalCase {
  std::vector<std::string> args;
  const char* message;
};

// A refused command line exits with 2 and explains itself on stderr, unlike validate, which exits
// with 1 and lists its findings on stdout.
TEST(OrdersCommand, RefusesWhatItCannotTry) {
  const RefusalCase cases[] = {
      {{"orders"}, "orders needs a SCENE"},
      {{"orders", "level_1", "--gap", "0"}, "--gap needs seconds"},
      {{"orders", "level_1", "--jobs", "1.5"}, "--jobs needs a whole number"},
      {{"orders", "level_1", "--fast"}, "unknown option '--fast'"},
      {{"orders", "no_such_level"}, "no scene 'no_such_level'"},
      {{"orders", "menu"}, "has no pins to pull"},
      {{"orders", "level_1", "--all"}, "a SCENE or --all, not both"},
      {{"orders", "level_1", "--plot", "x.png"}, "--plot goes with --all"},
      {{"orders", "--all", "--plot", "curve.jpg"}, "--plot needs a .png file"},
  };
  for (auto& c : cases) {
    ProcessResult r = runPinfall(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Both levels hold one bare object, key1, with no button component, so a tap on it is accepted and
// a click is not. level_2 gets no solution file, which must be reported as well.
TEST(SolutionCheck, ValidateFindsSolutionsThatNameNothingOrAreMissing) {
  TempDir assets;
  const char* level = R"({"camera": {"size": 6.4}, "objects": [{"name": "key1"}]})";
  assets.write("scenes/level_1.json", level);
  assets.write("scenes/level_2.json", level);
  assets.write("solutions/level_1.json", R"({"actions": [
      {"t": 0.5, "tap": "key1"}, {"t": 1, "tap": "key9"}, {"t": 2, "click": "key1"},
      {"t": 3, "swipe": [[0, 0], [9, 0]]}, {"t": 4, "press": [1, 1]}]})");
  ProcessResult r = runPinfall({"validate", "--assets", assets.path().string()});
  EXPECT_EQ(r.exitCode, 1);
  for (const char* line : {"solutions/level_1.json: action #1 (tap): level_1 has no object 'key9'",
                           "solutions/level_1.json: action #2 (click): 'key1' is not a button",
                           "solutions/level_1.json: action #3 (swipe): the point [9.000000, 0.000000] lies "
                           "outside the camera's picture",
                           "solutions/level_2.json: missing"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // Actions are numbered from 0, so #0 and #4 are the first and last of the list; neither may
  // appear in the output.
  EXPECT_EQ(r.out.find("action #0"), std::string::npos) << "the good tap passes: " << r.out;
  EXPECT_EQ(r.out.find("action #4"), std::string::npos) << "a press at a point passes: " << r.out;
}

}  // namespace
