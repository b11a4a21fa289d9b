// Helpers for game tests: a fresh engine with the game's assets, scenes loaded by name, file or
// JSON text, action scripts, timed runs, and the real `pinfall` binary.
//
//   class PinsTest : public GameTest {};
//   TEST_F(PinsTest, PullingThePinDropsTheGold) {
//     game.loadScene("level_1");
//     game.applyActions(R"({"actions": [{"t": 0.5, "tap": "key1"}]})");
//     game.run(8);
//     EXPECT_EQ(game.outcome(), "win");
//   }
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/action_script.h"
#include "platform/engine.h"

/// How the harness makes its engine.
struct GameOptions {
  /// The repository's assets by default; loader tests point this at a fixture directory.
  std::filesystem::path assetsDir = PINFALL_ASSETS_DIR;
  /// A fresh temporary data directory for the persistent store (removed with the harness).
  bool tempDataDir = false;
  /// A given data directory (wins over tempDataDir).
  std::filesystem::path dataDir;
  /// Seconds since 1970 for the UTC clock; unset: a fixed 2026-01-01 00:00 so runs repeat.
  std::optional<double> utc;
  std::string ads = "fill";
  uint64_t randomSeed = 12345;
};

/// A fixed default for the UTC clock in tests: 2026-01-01 00:00:00 UTC.
constexpr double kTestUtcStart = 1767225600;

class GameHarness {
 public:
  explicit GameHarness(GameOptions options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  /// Throws away the engine (and class-wide state) and starts a fresh one. The temporary data
  /// directory stays, so a test can "restart the app" and read what was saved.
  void restart();
  void restart(GameOptions options);

  Engine& engine() { return *m_engine; }
  const GameOptions& options() const { return m_options; }
  /// The store's directory (empty: an in-memory store).
  const std::filesystem::path& dataDir() const { return m_dataDir; }

  /// Loads now; throw LoadError on a broken scene.
  void loadScene(const std::string& name);
  void loadSceneFile(const std::filesystem::path& file);
  void loadSceneJson(const std::string& jsonText);

  /// Plays an action script (JSON text) from the start of the first loaded scene.
  void applyActions(const std::string& scriptJson);
  void applyActionsFile(const std::filesystem::path& file);

  /// Runs ticks for `seconds` of the run's clock (an ad holding the game does not stop it),
  /// feeding the action script.
  void run(double seconds);
  /// Seconds since the first scene started.
  double now() const;

  /// Trace events, all or of one kind.
  std::vector<nlohmann::json> trace(const std::string& kind = "") const;
  nlohmann::json store() const;
  /// "win", "fail" or "none": the first "outcome" trace event.
  std::string outcome() const;
  /// Its time since the first scene started, or a negative number without one.
  double outcomeTime() const;

  SceneObject* find(const std::string& name) const;

 private:
  void make();
  GameOptions m_options;
  std::filesystem::path m_dataDir;
  bool m_ownsDataDir = false;
  std::unique_ptr<Engine> m_engine;
  std::unique_ptr<ActionPlayer> m_actions;
  std::optional<double> m_start;
};

/// A GoogleTest fixture holding a harness with the default options.
class GameTest : public ::testing::Test {
 protected:
  GameHarness game;
};

/// A fresh temporary directory, removed when this goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return m_path; }
  /// Writes a file below the directory (making folders) and returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path m_path;
};

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  /// stdout split into lines.
  std::vector<std::string> outLines() const;
};

/// Runs the real `pinfall` binary (PINFALL_BINARY) with `args` and waits for it.
/// Changes a child's environment: a name set to a value, or removed (nullopt).
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;
/// Runs a program as a player would, from a folder, with its output captured.
ProcessResult runProgram(const std::vector<std::string>& argv, const EnvChanges& env = {},
                         const std::string& workingDir = "");
ProcessResult runPinfall(const std::vector<std::string>& args);

/// The directory of a test group's fixtures: tests/fixtures/<group>.
std::filesystem::path fixturePath(const std::string& group);
