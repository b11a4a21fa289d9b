// Progress that sticks: a game killed at any moment of a level and its win finds on disk the store
// of its last save or of the new one, whole, and never an older one; after the win that is the
// win's coins together with its unlock.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// What the game has on disk before the run: some coins from earlier levels.
const json kEarlier = {{"number_score", 120}, {"current_level", 1}, {"unlock_level", 1}};
const fs::path kSolution = fs::path(PINFALL_ASSETS_DIR) / "solutions" / "level_1.json";
/// Long enough for the win (about 4.6 s) and its sequence (1 s more).
constexpr double kRunSeconds = 7.5;

void seed(const fs::path& dataDir) {
  fs::create_directories(dataDir);
  std::ofstream(dataDir / "progress.json") << kEarlier.dump(2) << "\n";
}

json readStore(const fs::path& dataDir) {
  std::ifstream in(dataDir / "progress.json");
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str(), nullptr, false);  // discarded when torn
}

GameOptions onData(const fs::path& dataDir) {
  GameOptions o;
  o.dataDir = dataDir;
  return o;
}

/// Plays level 1 to its win; `hook` runs before each save's rename with the save's number (1, 2…).
void playLevelOne(GameHarness& game, const std::function<void(int)>& hook) {
  int saves = 0;
  game.engine().store().beforeRename = [&] { hook(++saves); };
  game.loadScene("level_1");
  game.applyActionsFile(kSolution);
  game.run(kRunSeconds);
}

/// A child process plays level 1 and is killed just before the rename of save `killAt`, or, when
/// `killAt` is 0, right after the run (the win's sequence has ended).
void playAndKill(const fs::path& dataDir, int killAt) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    GameHarness game(onData(dataDir));
    playLevelOne(game, [killAt](int save) {
      if (save == killAt) ::raise(SIGKILL);
    });
    ::raise(SIGKILL);  // before anything on the way out could save again
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended another way";
}

TEST(ProgressDurability, AGameKilledAtAnySavePointOrAfterAWinFindsItsLastOrNewStoreWhole) {
  // The same run, uninterrupted: what each save writes, in order, and the store at the end.
  TempDir reference;
  seed(reference.path());
  std::vector<json> written;
  json atTheEnd;
  {
    GameHarness game(onData(reference.path()));
    playLevelOne(game, [&](int) { written.push_back(game.engine().store().toJson()); });
    ASSERT_EQ(game.outcome(), "win");
    atTheEnd = game.store();
  }
  ASSERT_GE(written.size(), 2u) << "the level start and the win each save";
  EXPECT_EQ(atTheEnd["number_score"], 170);
  EXPECT_EQ(atTheEnd["unlock_level"], 2);
  EXPECT_EQ(written.back(), atTheEnd) << "the last save carries everything the win earned";

  for (int killAt = 1; killAt <= static_cast<int>(written.size()); ++killAt) {
    SCOPED_TRACE("killed before the rename of save " + std::to_string(killAt));
    TempDir data;
    seed(data.path());
    playAndKill(data.path(), killAt);
    json disk = readStore(data.path());
    ASSERT_FALSE(disk.is_discarded()) << "a torn store";
    EXPECT_EQ(disk, killAt == 1 ? kEarlier : written[killAt - 2]) << "the last store saved";
  }
  TempDir data;
  seed(data.path());
  playAndKill(data.path(), 0);
  EXPECT_EQ(readStore(data.path()), atTheEnd) << "killed right after the win: the new store";
}

TEST(ProgressDurability, AHeadlessRunsFinalStoreIsWhatItsDataFolderHolds) {
  TempDir data;
  seed(data.path());
  auto result = runPinfall({"run", "level_1", "--actions", kSolution.string(), "--data-dir",
                            data.path().string(), "--seconds", "8"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  json final = json::parse(result.outLines().back());
  ASSERT_EQ(final["outcome"], "win");
  EXPECT_EQ(final["store"]["unlock_level"], 2);
  EXPECT_EQ(final["store"], readStore(data.path()));
}

}  // namespace
