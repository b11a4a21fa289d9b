/*
 * Drives the whole game headless, reacting to what the trace and the scene show. playThrough loads
 * the menu and then loops: look at the state, queue input, check the deadline, step one tick. The
 * trace listener runs apart from that loop and leaves the latest scene and the level's first
 * outcome in local variables, which the loop picks up before the next step. An error text ends the
 * loop, and the result still carries whatever was reached. runPlaythroughCommand parses the
 * arguments, prints that result and turns it into an exit status.
 */
#include "playthrough.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>

#include <unistd.h>

#include "action_script.h"
#include "back_key.h"
#include "whole_number.h"
#include "core/GameManagerTarvex.h"
#include "platform/ads/ad_network.h"
#include "platform/engine.h"
#include "platform/template_library.h"
#include "platform/scene_manager.h"
#include "platform/scene_object.h"
#include "platform/store.h"
#include "platform/trace.h"

namespace {

/// A level not decided this long after its solution's last action has gone wrong.
constexpr double kOutcomeWithin = 20;
/// The win panel's next button, once there, is pressed within this long; then the next scene.
constexpr double kPanelWithin = 15;
/// A press is given a moment to land before it is tried again.
constexpr double kPressRetry = 1.0;
/// A full-screen ad is closed after a moment, as a player would.
constexpr double kAdLook = 1.0;

bool shown(Engine& engine, const char* name) {
  SceneObject* o = engine.find(name);
  // An object that is missing counts as not shown, and so does one hidden by an inactive parent.
  return o && o->activeInHierarchy();
}

/// The level a scene name is, or 0.
int levelOf(const std::string& scene) {
  static const std::regex name(R"(level_([1-9][0-9]*))");
  std::smatch m;
  // The pattern has no level 0, so 0 can stand for a scene that is not a level, such as the menu.
  return std::regex_match(scene, m, name) ? std::stoi(m[1]) : 0;
}

std::filesystem::path solutionOf(const std::string& assetsDir, int level) {
  return std::filesystem::path(assetsDir) / "solutions" / ("level_" + std::to_string(level) + ".json");
}

}  // namespace

PlaythroughResult playThrough(const PlaythroughOptions& o, std::ostream* traceOut) {
  PlaythroughResult result;
  EngineConfig config;
  config.assetsDir = o.assetsDir;
  config.headless = true;
  std::optional<std::filesystem::path> ownStore;
  if (o.dataDir.empty()) {
    ownStore = std::filesystem::temp_directory_path() /
               ("pinfall-playthrough-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder of this name may remain from an earlier run; its store
    // would make this one start with old progress.
    std::filesystem::remove_all(*ownStore);
    std::filesystem::create_directories(*ownStore);
    config.dataDir = ownStore->string();
  } else {
    config.dataDir = o.dataDir;
  }

  {
    // The engine lives in this inner block so that it is gone before its store's folder is removed
    // below.
    Engine engine(config);
    installBackKey(engine, nullptr);
    engine.trace().keepAll(false);

    // What the run watches for, as the trace tells it.
    std::string sceneLoaded;  // the latest scene event, until the driver takes it
    // When it was loaded. A scene loaded by the game begins in the first phase of a tick, and that
    // tick is its first; `pinfall run` loads before its first tick. A level's solution counts from
    // the moment before that first tick, so that its pulls land on the same tick of the level.
    double sceneLoadedAt = 0;
    std::string outcome;
    engine.trace().listener = [&](const nlohmann::json& e) {
      // Replaces invalid UTF-8 in a string, where dump() would by default throw from inside the
      // listener.
      if (traceOut) *traceOut << e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
      const std::string kind = e.value("event", "");
      if (kind == "scene") {
        sceneLoaded = e.value("name", "");
        sceneLoadedAt = e.value("t", 0.0) - Engine::kTickSeconds;
        result.scenes.push_back(sceneLoaded);
      } else if (kind == "outcome") {
        // Only the first outcome since the level began is kept; the loop clears it when the next
        // level starts.
        if (outcome.empty()) outcome = e.value("result", "");
      } else if (kind == "log") {
        const std::string line = e.value("line", "");
        // Refusals and faults do not stop the run. They are collected, and the command's exit
        // status becomes 1 because of them.
        if (line.find("refused") != std::string::npos) result.refusals.push_back(line);
      } else if (kind == "fault") {
        result.refusals.push_back("fault: " + e.dump());
      }
    };

    // Normally goes Menu, Playing, Won, Leaving, then back to Playing with the next level's scene,
    // or to Done when the menu comes after Leaving. Won goes straight to Done when the run is to
    // stop at an earlier level.
    enum class Phase { Menu, Playing, Won, Leaving, Done };
    Phase phase = Phase::Menu;
    int level = 0;
    // The far past in lastPress lets the first press through at once. A negative adSince means
    // that no ad is being timed.
    double levelStart = 0, lastPress = -1e9, deadline = 0, adSince = -1;
    std::unique_ptr<ActionPlayer> player;
    auto now = [&] { return engine.runTime(); };
    auto press = [&](const char* button) {
      // The loop asks for a press on every tick while a button is shown; this thins the requests
      // to one per second, counted over all buttons together.
      if (now() - lastPress < kPressRetry) return;
      engine.input().queueClick(button);
      lastPress = now();
    };

    try {
      engine.scenes().loadSceneNow("menu");
      // The menu's own scene event is dropped here, since the loop takes a menu scene in any phase
      // but Leaving for an error.
      sceneLoaded.clear();
      deadline = now() + kPanelWithin;
      while (phase != Phase::Done && result.error.empty()) {
        // A level (or the menu) has just begun.
        if (!sceneLoaded.empty()) {
          const std::string scene = sceneLoaded;
          sceneLoaded.clear();
          const int n = levelOf(scene);
          if (n > 0) {
            // After level 4 only level 5 will do; a reload of level 4 or a jump to level 6 is an
            // error. The first level is not checked, as `level` is still 0.
            if (level > 0 && n != level + 1) {
              result.error = "after level " + std::to_string(level) + " came scene '" + scene + "'";
              break;
            }
            level = n;
            ActionScript script;
            try {
              script = loadActionScript(solutionOf(o.assetsDir, level));
            } catch (const LoadError& e) {
              result.error = "level " + std::to_string(level) + ": " + e.lines().front();
              break;
            }
            // The script's end time is read before the script is moved into the player. A solution
            // whose last action is at 12 s gives the level 12 + 20 = 32 s from now.
            deadline = now() + script.endTime() + kOutcomeWithin;
            player = std::make_unique<ActionPlayer>(std::move(script));
            levelStart = sceneLoadedAt;
            outcome.clear();
            phase = Phase::Playing;
          } else if (scene == "menu" && phase == Phase::Leaving) {
            phase = Phase::Done;
            break;
          } else {
            result.error = "scene '" + scene + "' came after level " + std::to_string(level);
            break;
          }
        }

        if (phase == Phase::Menu && shown(engine, "start_button")) press("start_button");
        if (phase == Phase::Playing) {
          player->beforeTick(engine, now() - levelStart);
          if (outcome == "fail") {
            result.error = "level " + std::to_string(level) + " was lost by its solution";
            break;
          }
          if (outcome == "win") {
            // The coins are filled in later, once the next button is there.
            result.levels.push_back({level, now() - levelStart, 0});
            phase = Phase::Won;
            deadline = now() + kPanelWithin;
          }
        }
        // Leaving is handled like Won because an ad or the rate dialog can still be in the way
        // after next was pressed.
        if (phase == Phase::Won || phase == Phase::Leaving) {
          if (engine.ads().overlayShown()) {
            if (adSince < 0) adSince = now();
            if (now() - adSince >= kAdLook) press(AdNetwork::kCloseButtonName);
          } else {
            adSince = -1;
            // Read from the store once the next button shows; while the figure is 0 it is read
            // again on later ticks.
            if (phase == Phase::Won && !result.levels.back().coins &&
                shown(engine, "next_button"))
              result.levels.back().coins = engine.store().getInt(GameManagerTarvex::NUMBER_SCORE_KEY, 0);
            if (shown(engine, "win_rate_dialog") && shown(engine, "rate_later")) {
              press("rate_later");
            } else if (shown(engine, "next_button")) {
              // With lastLevel 5 the run ends here after level 5, without pressing next. At the
              // game's last level the condition is false, so next is pressed and the run goes on
              // to the menu.
              if (phase == Phase::Won && level >= o.lastLevel && level < GameManagerTarvex::TOTAL_LEVEL) {
                phase = Phase::Done;
                break;
              }
              // This press may be swallowed if another came less than a second before. The phase
              // changes all the same, and the button is pressed again from Leaving for as long as
              // it is shown.
              press("next_button");
              phase = Phase::Leaving;
            }
          }
        }
        // Checked in each phase, so a run that gets stuck ends with an error instead of looping
        // forever.
        if (now() > deadline) {
          result.error = phase == Phase::Playing
                             ? "level " + std::to_string(level) + " was not won by its solution in time"
                             : phase == Phase::Menu ? "the menu's start led nowhere"
                                                    : "no next scene after level " + std::to_string(level);
          break;
        }
        engine.step();
      }
    } catch (const std::exception& e) {
      result.error = std::string("the run broke off: ") + e.what();
    }
    result.endScene = engine.scenes().activeSceneName();
    result.store = engine.store().toJson();
    // The listener refers to locals of this block that are destroyed before the engine, so it is
    // taken off first.
    engine.trace().listener = nullptr;
  }
  if (ownStore) {
    std::error_code ec;
    std::filesystem::remove_all(*ownStore, ec);
  }
  return result;
}

int runPlaythroughCommand(const std::vector<std::string>& args, const std::string& assetsDir,
                          std::ostream& out, std::ostream& err) {
  PlaythroughOptions o;
  o.assetsDir = assetsDir;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
    if (a == "--trace") {
      o.trace = true;
    } else if (a == "--to" && hasValue) {
      // Short-circuiting keeps the range checks from looking at a number that did not parse.
      if (!parseWholeNumber(args[++i], o.lastLevel) || o.lastLevel < 1 ||
          o.lastLevel > GameManagerTarvex::TOTAL_LEVEL) {
        err << "pinfall: --to needs a level from 1 to " << GameManagerTarvex::TOTAL_LEVEL << '\n';
        return 2;
      }
    } else if (a == "--assets" && hasValue) {
      o.assetsDir = args[++i];
    } else if (a == "--data-dir" && hasValue) {
      o.dataDir = args[++i];
    } else {
      // An option that lacks its value ends up here too, since the branches above require one.
      err << "pinfall: playthrough takes [--to N] [--data-dir DIR] [--assets DIR] [--trace], not '" << a << "'\n";
      return 2;
    }
  }
  PlaythroughResult r = playThrough(o, o.trace ? &out : nullptr);
  // The levels won are printed even when the run stopped early, so the output shows how far it
  // came.
  for (auto& l : r.levels) {
    char line[96];
    std::snprintf(line, sizeof line, "level %2d  won in %6.2f s  coins %d\n", l.level, l.winSeconds, l.coins);
    out << line;
  }
  for (auto& line : r.refusals) out << "refused: " << line << '\n';
  nlohmann::json summary = {{"levels_won", r.levels.size()}, {"scene", r.endScene}, {"store", r.store}};
  if (!r.error.empty()) summary["error"] = r.error;
  out << summary.dump() << '\n';
  return r.error.empty() && r.refusals.empty() ? 0 : 1;
}
