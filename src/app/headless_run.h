// `pinfall run`: a scene, optionally an action script, run headless as fast as the machine goes.
//
// At the end it prints one JSON object:
//   {"outcome": "win" | "fail" | "none", "outcome_time": seconds or null,
//    "scene": the scene active at the end, "store": the persistent store}
// The outcome is read from the trace: the game's outcome controller emits an event
//   {"event": "outcome", "result": "win" | "fail", "t": seconds}
// when it takes a level's outcome; the first such event is the run's outcome, and its time
// (seconds since the run's first scene started) is "outcome_time". With --trace every trace event
// is printed before it, one JSON line each, as it happens.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct ScreenshotRequest {
  double time = 0;
  std::string file;
};

struct RunOptions {
  std::string scene;  ///< a scene name, or a path to a scene file
  std::string actionsFile;
  std::optional<double> seconds;
  std::string dataDir;
  std::optional<double> utc;
  std::string ads = "fill";
  std::vector<ScreenshotRequest> screenshots;
  bool trace = false;
  /// Per-frame debug log lines (patrol positions) are traced too.
  bool frameLog = false;
  std::string assetsDir;
};

/// Default run length: the script's last action + 10 s, or 15 s without a script.
constexpr double kSecondsAfterLastAction = 10;
constexpr double kSecondsWithoutScript = 15;

/// Runs; returns the exit status (0 completed, 2 bad input with a message on `err`).
int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);
