// `pinfall playthrough`: the whole game as a new player meets it, headless. From a fresh store it
// presses the menu's start, plays each level's solution (assets/solutions/level_N.json, its times
// counted from the level's own start), closes what stands in the way of the win panel (a
// full-screen ad, the rate dialog) and presses next, level after level, until the last level's
// next button has led back to the menu, or until level `lastLevel` is won.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct PlaythroughOptions {
  /// Stop once this level is won (the last level: go on to the menu).
  int lastLevel = 90;
  std::string assetsDir;
  std::string dataDir;  ///< empty: a fresh store of the run's own
  bool trace = false;
};

struct PlayedLevel {
  int level = 0;
  double winSeconds = 0;  ///< from the level's start
  int coins = 0;          ///< the store's coins after the win
};

struct PlaythroughResult {
  std::vector<PlayedLevel> levels;
  /// Every scene loaded, in order.
  std::vector<std::string> scenes;
  /// Debug-log lines that say something was refused, and faults.
  std::vector<std::string> refusals;
  /// Empty when the run went as it should; else what stopped it.
  std::string error;
  std::string endScene;
  nlohmann::json store;
};

PlaythroughResult playThrough(const PlaythroughOptions& options, std::ostream* traceOut = nullptr);

/// The command: prints a line per level and the result; exit 0 when every level was won and the
/// run ended where it should, 1 when not, 2 on bad arguments.
int runPlaythroughCommand(const std::vector<std::string>& args, const std::string& assetsDir,
                          std::ostream& out, std::ostream& err);
