// Hostile levels: fixed-seed mutants of every shipped level, template and action script must each
// end in a clean run or a clear error (under the sanitizers, never a signal), and every input that
// once crashed the game stays here as a fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/fuzz_command.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

/// The mutants the suite tries: four shards that the test runner spreads over the cores.
constexpr uint64_t kMutantsPerShard = 300;
constexpr uint64_t kSeed = 2026;

class FuzzShard : public ::testing::TestWithParam<uint64_t> {};

TEST_P(FuzzShard, EveryMutantEndsInACleanRunOrAClearError) {
  TempDir work;
  FuzzOptions options;
  options.assetsDir = PINFALL_ASSETS_DIR;
  options.seed = kSeed;
  options.first = GetParam() * kMutantsPerShard;
  options.count = kMutantsPerShard;
  options.workDir = work.path() / "assets";
  FuzzReport r = runFuzz(options);
  EXPECT_EQ(r.mutants, kMutantsPerShard);
  for (auto& c : r.crashes) ADD_FAILURE() << c;
  // Both ends are reached: the mutants are neither all refused nor all harmless.
  EXPECT_GT(r.cleanRuns, 0u);
  EXPECT_GT(r.clearErrors, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shards, FuzzShard, ::testing::Values(0, 1, 2, 3));

TEST(Fuzz, AMutantIsTheSameEveryTime) {
  auto inputs = fuzzInputs(PINFALL_ASSETS_DIR);
  ASSERT_FALSE(inputs.empty());
  bool sawScene = false, sawTemplate = false, sawScript = false;
  for (auto& [file, text] : inputs) {
    sawScene |= file.rfind("scenes/", 0) == 0;
    sawTemplate |= file.rfind("templates/", 0) == 0;
    sawScript |= file.rfind("solutions/", 0) == 0;
  }
  EXPECT_TRUE(sawScene && sawTemplate && sawScript) << "levels, templates and action scripts are all mutated";
  for (uint64_t i : {0, 7, 1234}) {
    Mutant a = makeMutant(inputs, kSeed, i), b = makeMutant(inputs, kSeed, i);
    EXPECT_EQ(a.file, b.file);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.what, b.what);
  }
  EXPECT_NE(makeMutant(inputs, kSeed, 1).text, makeMutant(inputs, kSeed, 2).text);
}

/// Inputs that once crashed the game (a signal, a sanitizer report or an escaped exception), with
/// the place in the assets they take and what the clear error says now.
struct CrashedOnce {
  const char* fixture;
  const char* replaces;
  const char* error;
};

const CrashedOnce kCrashedOnce[] = {
    {"wall_far_below.json", "scenes/level_1.json", "field 'position': out of range"},
    {"wall_scale_huge.json", "scenes/level_1.json", "field 'scale': out of range"},
    {"wall_scale_zero.json", "scenes/level_1.json", "at least 0.001 away from 0"},
    {"number_overflow.json", "scenes/level_1.json", "number overflow parsing '1e309'"},
    {"state_past_range.json", "scenes/level_1.json", "field 'currentState'"},
    {"deep_array.json", "scenes/level_1.json", "nested deeper than 64 levels"},
    // Found by the fuzzer: validate's walkers read a "type" or a "name" that was not a string.
    {"menu_component_type_not_a_string.json", "scenes/menu.json", "error: "},
    {"mace_component_type_an_object.json", "templates/hazards/mace.json", "error: "},
    {"drag_key_type_a_number.json", "templates/puzzle/drag_key_1.json", "error: "},
    {"level_7_name_an_object.json", "scenes/level_7.json", "error: "},
};

class CrashedOnceTest : public ::testing::TestWithParam<CrashedOnce> {};

TEST_P(CrashedOnceTest, NowEndsInAClearError) {
  const CrashedOnce& c = GetParam();
  TempDir work;
  fs::path assets = work.path() / "assets";
  linkAssets(PINFALL_ASSETS_DIR, assets);
  fs::remove(assets / c.replaces);
  fs::copy_file(fixturePath("hostile") / c.fixture, assets / c.replaces);
  std::string ending = runOneInput(assets, c.replaces, 1, true);
  EXPECT_EQ(ending.rfind("error: ", 0), 0u) << ending;
  EXPECT_NE(ending.find(c.error), std::string::npos) << ending;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CrashedOnceTest, ::testing::ValuesIn(kCrashedOnce), [](const auto& info) {
  std::string n = info.param.fixture;
  n = n.substr(0, n.find('.'));
  return n;
});

}  // namespace
