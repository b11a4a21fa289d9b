// The persistent store: fresh install, round trip, broken files, and a crash during a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {
struct StoreTest : ::testing::Test {
  fs::path dir;
  fs::path file;
  Engine engine;  // for the log lines
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pinfall_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "progress.json";
  }
  void TearDown() override { fs::remove_all(dir); }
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
    store.beforeRename = [] { throw std::runtime_error("power cut"); };
    EXPECT_THROW(store.save(), std::runtime_error);
  }
  Store after(file);  // the half-finished temporary file is ignored
  EXPECT_EQ(after.getInt("number_score"), 50);
}

TEST_F(StoreTest, SaveReportsAFailureWhenTheFolderCannotBeWritten) {
  fs::path blocked = dir / "blocked";
  std::ofstream(blocked) << "a file where a folder should be";
  Store store(blocked / "progress.json");
  store.setInt("number_score", 1);
  EXPECT_FALSE(store.save());
}
}  // namespace
