/*
 * Prints one table row per level, setting the cost of loading and ticking its scene against the
 * cost of parsing its JSON. The runner lists the levels, measures them one at a time and keeps the
 * highest figures for a closing line. A measurement times the parses first, then a cold and a warm
 * load, then replays the solution in a further engine. The type registry's statics are reset
 * before each engine is built. A level whose measurement throws loses its own row and the run goes
 * on.
 */
#include "bench_levels.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include <nlohmann/json.hpp>

#include "app/action_script.h"
#include "app/headless_run.h"
#include "app/whole_number.h"
#include "bench/tick_stats.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace fs = std::filesystem;

namespace {

#ifdef PINFALL_ASSETS_DIR
const char* kAssetsDir = PINFALL_ASSETS_DIR;
#else
const char* kAssetsDir = "assets";
#endif

struct Level {
  int number;
  std::string name;
  fs::path scene, solution;
};

/// The shipped levels with a solution, by number.
std::vector<Level> shippedLevels() {
  std::vector<Level> out;
  // The whole file name has to match, so level_12.json gives number 12 while level_12b.json is
  // passed over.
  const std::regex pattern(R"(level_(\d+)\.json)");
  // With an error code, a scenes directory that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (auto& e : fs::directory_iterator(fs::path(kAssetsDir) / "scenes", ec)) {
    std::smatch m;
    std::string file = e.path().filename().string();
    if (!std::regex_match(file, m, pattern)) continue;
    fs::path solution = fs::path(kAssetsDir) / "solutions" / file;
    if (!fs::is_regular_file(solution, ec)) continue;
    out.push_back({std::stoi(m[1]), e.path().stem().string(), e.path(), solution});
  }
  // Directory order is unspecified, and sorting by name would put level_10 before level_2.
  std::sort(out.begin(), out.end(), [](const Level& a, const Level& b) { return a.number < b.number; });
  return out;
}

// The statics must be reset before the constructor runs, so that no engine starts from what an
// earlier one left in them.
std::unique_ptr<Engine> freshEngine() {
  TypeRegistry::resetStatics();
  EngineConfig config;
  config.assetsDir = kAssetsDir;
  config.utcStart = 1767225600;  // a fixed clock, as the tests use
  return std::make_unique<Engine>(config);
}

// A file that cannot be opened gives an empty string, not an error; the callers find out when they
// parse it.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Every template file a description names ("template": "cave/shell"), and those they name.
void collectTemplates(const nlohmann::json& j, std::map<std::string, std::string>& texts) {
  // Walks the whole description depth first, since a template can be named at any nesting level.
  // Anything that is neither array nor object ends the walk.
  if (j.is_array()) {
    for (auto& v : j) collectTemplates(v, texts);
    return;
  }
  if (!j.is_object()) return;
  for (auto& [key, v] : j.items()) {
    // A template already in the map takes the other branch, where its name is a plain string and
    // ends the walk.
    if (key == "template" && v.is_string() && !texts.count(v.get<std::string>())) {
      std::string text = readText(fs::path(kAssetsDir) / "templates" / (v.get<std::string>() + ".json"));
      // Stored before the recursion, so templates that name each other in a circle are read once
      // each and the walk still ends.
      texts[v.get<std::string>()] = text;
      // This parse does not throw: bad text gives a discarded value, which the recursion ignores.
      // The text stays in the map, so the throwing parse in measure() still gets the level
      // skipped.
      collectTemplates(nlohmann::json::parse(text, nullptr, false), texts);
    } else {
      collectTemplates(v, texts);
    }
  }
}

struct Row {
  // These hold sums while measure() repeats a step, and means once it has divided by the number of
  // repeats.
  double parseMs = 0, coldLoadMs = 0, warmLoadMs = 0;
  /// Parsing the scene file and every template file it reads.
  double parseAllMs = 0;
  TickStats ticks;
  // Stays "none" when the replay records neither a win nor a fail.
  std::string outcome = "none";
};

/// Parses a document and drops it: these rows time the parse alone. The result is bound to a name
/// because gcc keeps warning about a discarded parse even through a (void) cast.
void parseAndDrop(const std::string& text) {
  [[maybe_unused]] nlohmann::json document = nlohmann::json::parse(text);
}

Row measure(const Level& level, int repeats) {
  Row row;
  std::ifstream in(level.scene);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int i = 0; i < repeats; ++i) row.parseMs += timeMs([&] { parseAndDrop(text); });
  row.parseMs /= repeats;
  std::map<std::string, std::string> templates;
  collectTemplates(nlohmann::json::parse(text), templates);
  // Each pass parses the scene and each distinct template once, however many objects use that
  // template.
  for (int i = 0; i < repeats; ++i)
    row.parseAllMs += timeMs([&] {
      parseAndDrop(text);
      for (auto& [path, t] : templates) parseAndDrop(t);
    });
  row.parseAllMs /= repeats;

  for (int i = 0; i < repeats; ++i) {
    // A new engine for each pass keeps the first load cold; building it is outside the timing. The
    // second load reuses the same engine and so measures the reload.
    auto engine = freshEngine();
    row.coldLoadMs += timeMs([&] { engine->scenes().loadSceneNow(level.name); });
    row.warmLoadMs += timeMs([&] { engine->scenes().loadSceneNow(level.name); });
  }
  row.coldLoadMs /= repeats;
  row.warmLoadMs /= repeats;

  auto engine = freshEngine();
  ActionScript script = loadActionScript(level.solution);
  // Read before the script is moved into the player on the next line.
  double seconds = script.endTime() + kSecondsAfterLastAction;
  ActionPlayer player(std::move(script));
  engine->scenes().loadSceneNow(level.name);
  // Script times count from the loaded scene's start, whatever the engine's clock shows by then.
  const double start = engine->time();
  // Rounded, because the division can land just under a whole number and truncation would then
  // lose a tick.
  const long ticks = std::lround(seconds / Engine::kTickSeconds);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(ticks));
  for (long i = 0; i < ticks; ++i) {
    // Input goes in before the step it should affect, and outside the timed call.
    player.beforeTick(*engine, engine->time() - start);
    ms.push_back(timeMs([&] { engine->step(); }));
  }
  row.ticks = TickStats::of(ms);
  // The first win or fail decides; other results are passed over. The replay itself does not stop
  // at the outcome, so the tick figures cover its full length.
  for (auto& e : engine->trace().eventsOf("outcome")) {
    std::string r = e.value("result", "");
    if (r == "win" || r == "fail") {
      row.outcome = r;
      break;
    }
  }
  return row;
}

}  // namespace

int runLevelsBench(const std::vector<std::string>& args) {
  int repeats = 5;
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing --repeats with no value falls through to the unknown-argument error.
    if (args[i] == "--repeats" && i + 1 < args.size()) {
      if (!parseWholeNumber(args[++i], repeats) || repeats <= 0) {
        std::fprintf(stderr, "pinfall: bench levels: --repeats needs a positive number\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "pinfall: bench levels: unknown argument '%s' (use --repeats N)\n", args[i].c_str());
      return 2;
    }
  }
  std::vector<Level> levels = shippedLevels();
  std::printf("levels: each shipped level played through its solution (ticks of %.4f s), and its "
              "load against its JSON parse (mean of %d; +tpl: the scene and every template it reads)\n",
              Engine::kTickSeconds, repeats);
  std::printf("%-9s %7s %8s %8s %8s %9s %9s %9s %9s %7s %9s %11s\n", "level", "outcome", "ticks", "mean ms",
              "max ms", "parse ms", "+tpl ms", "load ms", "reload ms", "load/x", "load/+tpl", "reload/+tpl");
  TickStats worst;
  for (const Level& level : levels) {
    Row r;
    try {
      r = measure(level, repeats);
    } catch (const std::exception& e) {
      std::string why = e.what();
      // Only the first line of the message is kept, so the table stays one line per level. Without
      // a line break, find() gives npos and the whole text is printed.
      std::printf("%-9s skipped: %s\n", level.name.c_str(), why.substr(0, why.find('\n')).c_str());
      continue;
    }
    // The ratios print as 0.0 when the parse time is zero. A 10 ms load against a 2 ms parse
    // prints 5.0.
    std::printf("%-9s %7s %8d %8.3f %8.3f %9.3f %9.3f %9.3f %9.3f %7.1f %9.1f %11.1f\n", level.name.c_str(),
                r.outcome.c_str(), r.ticks.ticks, r.ticks.meanMs, r.ticks.maxMs, r.parseMs, r.parseAllMs,
                r.coldLoadMs, r.warmLoadMs, r.parseMs > 0 ? r.coldLoadMs / r.parseMs : 0.0,
                r.parseAllMs > 0 ? r.coldLoadMs / r.parseAllMs : 0.0,
                r.parseAllMs > 0 ? r.warmLoadMs / r.parseAllMs : 0.0);
    std::fflush(stdout);
    // Mean and maximum are tracked separately, so the closing line may combine two different
    // levels.
    worst.meanMs = std::max(worst.meanMs, r.ticks.meanMs);
    worst.maxMs = std::max(worst.maxMs, r.ticks.maxMs);
  }
  std::printf("worst level: mean %.3f ms, max %.3f ms a tick (the frame is 16.7 ms)\n", worst.meanMs, worst.maxMs);
  return 0;
}
