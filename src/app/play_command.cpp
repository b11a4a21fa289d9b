/*
 * Checks the arguments of a windowed replay, prepares its input and its store, and hands over to
 * runWindowed. Arguments, scene file and action script are checked in that order, and the first
 * problem ends the command with status 2 before a window is asked for. The script reaches the game
 * through the beforeTick hook in the options. Without --data-dir, the store lives in a temporary
 * folder that lasts as long as runPlay does.
 */
#include "play_command.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>

#include "command_line.h"
#include "platform/engine.h"
#include "platform/template_library.h"
#include "replay_input.h"
#include "window_app.h"

namespace fs = std::filesystem;

namespace {

const char* const kPlayUsage = "usage: pinfall play SCENE [--actions FILE] [--data-dir DIR] [--assets DIR]";

int bad(std::ostream& err, const std::string& message) {
  err << "pinfall: " << message << " (" << kPlayUsage << ")\n";
  return 2;
}

/// A fresh folder for the replay's store, removed when this goes.
class ReplayDataDir {
 public:
  ReplayDataDir() {
    std::error_code ec;
    auto base = fs::temp_directory_path(ec);
    if (ec) return;
    // create_directory returns false for a folder that already exists, so a leftover is passed
    // over and the next number tried. After 100 failures, or without a temporary directory, the
    // path stays empty and runPlay reports it.
    for (int n = 0; n < 100 && m_path.empty(); ++n) {
      fs::path p = base / ("pinfall-play-" + std::to_string(getpid()) + "-" + std::to_string(n));
      if (fs::create_directory(p, ec)) m_path = p;
    }
  }
  ~ReplayDataDir() {
    std::error_code ec;
    // A folder that was never made must not be removed. The error code keeps a failed removal from
    // throwing out of the destructor.
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

}  // namespace

int runPlay(const std::vector<std::string>& args, std::ostream& err) {
  WindowOptions options;
  std::string actions;
  bool haveScene = false;
  // Starts at 1 because args[0] is the command's own name.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument counts as a missing value, so `--assets ""` is an error, not an empty
    // path.
    bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
    if (a == "--actions" || a == "--data-dir" || a == "--assets") {
      if (!hasValue) return bad(err, a + " needs a " + (a == "--actions" ? "file" : "directory"));
      const std::string& v = args[++i];
      if (a == "--actions") actions = v;
      else if (a == "--data-dir") options.dataDir = v;
      else options.assetsDir = v;
    } else if (a.rfind("--", 0) == 0) {
      return bad(err, "unknown option '" + a + "'");
    } else if (!haveScene) {
      options.firstScene = a;
      haveScene = true;
    } else {
      return bad(err, "unexpected argument '" + a + "'");
    }
  }
  if (!haveScene || options.firstScene.empty()) return bad(err, "play needs a SCENE (a scene name)");
  if (options.assetsDir.empty()) options.assetsDir = defaultAssetsDir();
  std::error_code ec;
  if (!fs::is_regular_file(options.assetsDir / "scenes" / (options.firstScene + ".json"), ec)) {
    err << "pinfall: no scene '" << options.firstScene << "' in " << (options.assetsDir / "scenes").string() << '\n';
    return 2;
  }

  std::shared_ptr<ReplayInput> replay;
  if (!actions.empty()) {
    try {
      replay = std::make_shared<ReplayInput>(loadActionScript(actions));
    } catch (const LoadError& e) {
      err << "pinfall: action script '" << actions << "' is broken:\n" << e.what() << '\n';
      return 2;
    }
    // The hook holds its own share of the replay, so the replay lives as long as the hook does.
    options.beforeTick = [replay](Engine& engine) { replay->beforeTick(engine); };
  }
  // Declared at function level so that the folder outlives runWindowed and is removed only on
  // return. It is made even when --data-dir is given, and then goes unused.
  ReplayDataDir ownData;
  if (options.dataDir.empty()) {
    if (ownData.path().empty()) {
      err << "pinfall: cannot make a temporary folder for the replay's store (give --data-dir)\n";
      return 2;
    }
    options.dataDir = ownData.path();
  }
  return runWindowed(options);
}
