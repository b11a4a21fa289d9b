// The persistent store: fresh install, round trip, broken files, and a crash during a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/store.h"
#include "platform/trace.h"

namespace fs = std::filesystem;

namespace {
// Gives each test its own empty folder and drives a Store through opening, setting, saving and
// reopening. A second Store on the same path plays the part of a restart. What is on disk is
// judged by progress.json and its ".broken" and ".tmp" neighbours. Warnings are counted through
// the trace of the fixture's engine, so that engine has to be alive while stores are in use.
struct StoreTest : ::testing::Test {
  fs::path dir;
  fs::path file;
  Engine engine;  // for the log lines
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pinfall_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers of an earlier run that stopped before TearDown.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "progress.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a Store
  // opens the file.
  void write(const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(StoreTest, MissingFileIsAFreshInstallAndValuesSurviveARestart) {
  {
    Store store(file);
    EXPECT_FALSE(store.hasKey("number_score"));
    EXPECT_EQ(store.getInt("number_score", 5), 5);
    store.setInt("number_score", 150);
    store.setString("start_count_time", "1700000000");
    ASSERT_TRUE(store.save());
  }
  Store again(file);
  EXPECT_EQ(again.getInt("number_score"), 150);
  EXPECT_EQ(again.getString("start_count_time"), "1700000000");
  EXPECT_EQ(again.getInt("start_count_time", -1), -1);  // a string is not read as an integer
}

TEST_F(StoreTest, BrokenFilesAreKeptAsideAndTheGameStartsFromDefaults) {
  // In turn: text that does not parse, valid JSON that is not an object, a fraction, an array as a
  // value, and an integer too large for 32 bits.
  const char* broken[] = {"{ not json", "[1, 2]", "{\"number_score\": 1.5}",
                          "{\"unlock_level\": [3]}", "{\"life_player\": 99999999999}"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    write(text);
    Store store(file);
    EXPECT_FALSE(store.hasKey("number_score"));
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(fs::exists(fs::path(file.string() + ".broken")));
    std::ifstream kept(file.string() + ".broken");
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, text);
    // Removed so that the next round has to produce its own kept copy.
    fs::remove(file.string() + ".broken");
  }
}

TEST_F(StoreTest, AStopBetweenWritingAndRenamingKeepsTheEarlierSave) {
  {
    Store store(file);
    store.setInt("number_score", 50);
    ASSERT_TRUE(store.save());
  }
  {
    Store store(file);
    store.setInt("number_score", 100);
    // The hook runs with the new data already in the temporary file, so throwing here leaves 50 in
    // progress.json and the unfinished save beside it.
    store.beforeRename = [] { throw std::runtime_error("power cut"); };
    EXPECT_THROW(store.save(), std::runtime_error);
  }
  ASSERT_TRUE(fs::exists(file.string() + ".tmp"));
  Store after(file);  // the half-finished temporary file is removed, never read
  EXPECT_EQ(after.getInt("number_score"), 50);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

size_t storeLogLines(Engine& engine) {
  size_t n = 0;
  // Adds 1 for each log line that begins with "store ", since rfind at position 0 tests the prefix
  // only.
  for (auto& e : engine.trace().eventsOf("log"))
    n += e["line"].get<std::string>().rfind("store ", 0) == 0;
  return n;
}

TEST_F(StoreTest, AFolderThatCannotBeMadeLeavesTheGamePlayingInMemoryWithOneWarning) {
  fs::path blocked = dir / "blocked";
  // A plain file with the folder's name makes creating that folder impossible.
  std::ofstream(blocked) << "a file where a folder should be";
  Store store(blocked / "progress.json");
  // The warning comes from opening the store, before a save is tried.
  EXPECT_EQ(storeLogLines(engine), 1u);
  EXPECT_TRUE(store.failing());
  store.setInt("number_score", 1);
  EXPECT_EQ(store.getInt("number_score"), 1);
  EXPECT_FALSE(store.save());
  EXPECT_FALSE(store.save());
  EXPECT_EQ(storeLogLines(engine), 1u) << "one warning for the whole run";
}

TEST_F(StoreTest, ASaveThatCannotBeWrittenKeepsTheLastGoodFileLogsOnceAndTriesAgain) {
  Store store(file);
  store.setInt("number_score", 10);
  ASSERT_TRUE(store.save());
  // The temporary file cannot be made (a folder stands in its way), as on a full disk.
  fs::create_directories(dir / "progress.json.tmp" / "in_the_way");
  store.setInt("number_score", 20);
  EXPECT_FALSE(store.save());
  store.setInt("number_score", 30);
  EXPECT_FALSE(store.save());
  // Counted before the extra Store below opens, so that whatever it logs stays out of the number.
  EXPECT_EQ(storeLogLines(engine), 1u) << "logged once, not at every save";
  EXPECT_EQ(Store(file).getInt("number_score"), 10) << "the last good save is untouched";
  fs::remove_all(dir / "progress.json.tmp");
  // Nothing is set again before this save: the 30 from the failed attempt must still be in memory.
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(store.failing());
  EXPECT_EQ(Store(file).getInt("number_score"), 30);
}
}  // namespace
