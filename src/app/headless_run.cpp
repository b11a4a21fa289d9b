/*
 * Plays one scene without a window for a set stretch of game time and prints a JSON line with the
 * outcome. The script is read first, because its end helps decide how long to run; then the engine
 * is set up, the scene loaded and the ticks stepped, with the player acting before a tick and
 * screenshots taken after it. The trace is emptied and limited to outcomes before the scene loads,
 * since the result is read back from it at the end. Failures return 2.
 */
#include "headless_run.h"

#include <cmath>
#include <filesystem>
#include <ostream>

#include "action_script.h"
#include "back_key.h"
#include "platform/engine.h"
#include "platform/plain_name.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/template_library.h"
#include "platform/trace.h"

#include "platform/render/render_screenshot.h"

namespace {

// Rounding can leave the run time a hair short of a screenshot's moment: one asked for at 1 s is
// still taken at 0.9999999 s.
constexpr double kTimeSlack = 1e-6;

// Dumping without an indent keeps an event on one line, and bytes that are not UTF-8 are replaced
// where dump would otherwise throw.
std::string line(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// A message of several lines: the first one on its own, then the details.
int fail(std::ostream& err, const std::string& first, const std::vector<std::string>& details = {}) {
  err << "pinfall: " << first << '\n';
  for (auto& d : details) err << "  " << d << '\n';
  return 2;
}

}  // namespace

int runHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  ActionScript script;
  if (!options.actionsFile.empty()) {
    try {
      script = loadActionScript(options.actionsFile);
    } catch (const LoadError& e) {
      if (e.lines().size() == 1) return fail(err, e.lines().front());
      return fail(err, "action script '" + options.actionsFile + "' is broken (" +
                           std::to_string(e.lines().size()) + " errors)", e.lines());
    }
  }
  double seconds = options.seconds ? *options.seconds
                   : options.actionsFile.empty() ? kSecondsWithoutScript
                                                 : script.endTime() + kSecondsAfterLastAction;
  // A length given by the caller stands; a computed one grows to the last screenshot, so 10 s with
  // a shot at 12 s becomes 12 s.
  if (!options.seconds)
    for (auto& s : options.screenshots) seconds = std::max(seconds, s.time);

  EngineConfig config;
  config.assetsDir = options.assetsDir;
  config.headless = true;
  config.adFill = options.ads;
  if (options.utc) config.utcStart = *options.utc;
  if (!options.dataDir.empty()) {
    std::error_code ec;
    // The error code is not looked at: the check below decides, and it also accepts a folder that
    // was already there.
    std::filesystem::create_directories(options.dataDir, ec);
    if (!std::filesystem::is_directory(options.dataDir, ec))
      return fail(err, "--data-dir: '" + options.dataDir + "' is not a directory and cannot be made");
    config.dataDir = options.dataDir;
  }

  Engine engine(config);
  installBackKey(engine, nullptr);  // on the menu the back key only asks; a run has no one to ask
  engine.trace().frameLog = options.frameLog;
  if (options.trace) {
    // Events recorded while the engine was being built are printed first; later ones reach the
    // listener as they happen.
    for (auto& e : engine.trace().events()) out << line(e) << '\n';
    engine.trace().listener = [&out](const nlohmann::json& e) { out << line(e) << '\n' << std::flush; };
  }
  // From here the record keeps only the outcome, which the result line reads back; --trace has
  // printed everything else as it happened.
  engine.trace().clear();
  engine.trace().keepAll(false);
  engine.trace().keepKind("outcome");

  try {
    if (isPlainName(options.scene)) {
      if (!engine.scenes().exists(options.scene))
        return fail(err, "no scene '" + options.scene + "' (scenes are the files of " +
                             (std::filesystem::path(options.assetsDir) / "scenes").string() +
                             ", or give a path to a scene file)");
      engine.scenes().loadSceneNow(options.scene);
    } else {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(options.scene, ec))
        return fail(err, "cannot read the scene file '" + options.scene + "'");
      engine.scenes().loadSceneFile(options.scene);
    }
  } catch (const LoadError& e) {
    return fail(err, "scene '" + options.scene + "' is broken (" + std::to_string(e.lines().size()) +
                         (e.lines().size() == 1 ? " error)" : " errors)"),
                e.lines());
  }

  ActionPlayer player(std::move(script));
  std::vector<bool> shot(options.screenshots.size(), false);
  // Taken after loading, so script and screenshot times count from the start of play.
  const double start = engine.runTime();
  const long long ticks = std::llround(seconds / Engine::kTickSeconds);
  try {
    for (long long i = 0; i < ticks; ++i) {
      player.beforeTick(engine, engine.runTime() - start);
      engine.step();
      // Read after the step, so a shot asked for at 0 s shows the result of the first tick.
      double now = engine.runTime() - start;
      for (size_t s = 0; s < options.screenshots.size(); ++s) {
        if (shot[s] || options.screenshots[s].time > now + kTimeSlack) continue;
        shot[s] = true;
        std::string error;
        if (!writeScreenshot(engine, options.screenshots[s].file, error))
          return fail(err, "screenshot '" + options.screenshots[s].file + "': " + error);
      }
    }
  } catch (const LoadError& e) {
    return fail(err, "the run stopped at " + std::to_string(engine.runTime() - start) + " s: " + e.lines().front(),
                std::vector<std::string>(e.lines().begin() + 1, e.lines().end()));
  }

  nlohmann::json result = {{"outcome", "none"}, {"outcome_time", nullptr}};
  // Only the first win or fail counts: a win after a fail does not change the result.
  for (auto& e : engine.trace().events()) {
    if (e.value("event", "") != "outcome") continue;
    std::string r = e.value("result", "");
    if (r != "win" && r != "fail") continue;
    result["outcome"] = r;
    result["outcome_time"] = e.value("t", 0.0) - start;
    break;
  }
  result["scene"] = engine.scenes().activeSceneName();
  result["store"] = engine.store().toJson();
  out << line(result) << '\n' << std::flush;
  // A lost level or a run without an outcome is still a finished run and returns 0.
  return 0;
}
