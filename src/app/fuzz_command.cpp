/*
 * Builds broken copies of game files, runs each in a headless engine and sorts the endings into
 * clean runs, clear errors and crashes. The loop lists the inputs, links the assets into a work
 * folder and, for each index, builds a mutant, puts it in place of its link, runs it and restores
 * the link. Every random choice comes from a stream derived from seed and index, so adding or
 * reordering a draw changes which mutant an index stands for. The current mutant's line sits in a
 * static buffer for the signal handler, since a fatal signal ends the loop before it can report.
 */
#include "fuzz_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "action_script.h"
#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"
#include "platform/type_registry.h"
#include "platform/validation.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// A script mutant runs to its last action and a little after, but never longer than this.
constexpr double kMaxScriptRunSeconds = 4;
constexpr double kSecondsAfterScript = 0.5;
/// Markers a structural mutation leaves in the tree for text JSON cannot hold as a value.
const char* const kOverflowMarker = "\x01" "overflow" "\x01";
const char* const kDeepMarker = "\x01" "deep" "\x01";
constexpr size_t kDeepNesting = 5000;

/// splitmix64: every mutant gets its own stream from (seed, index), so any one can be rebuilt.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1, or 0 without a draw when n is 0, so a caller that indexes a list must know
  // it is not empty.
  size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
  bool chance(unsigned percent) { return below(100) < percent; }
};

/// Numbers that have broken loaders and physics before.
const double kHostileNumbers[] = {1e308, -1e308, 1e30, -1e30, 1e10, -1e10, 0, -0.0, -1, 1e-30, 0.5, 3,
                                  2147483648.0, -2147483649.0, 4294967296.0, 9.3e18, 1e6, -1e6, 65536};

// Lists a place for every node, parents before children: {"a": [1, 2]} gives the root, /a, /a/0
// and /a/1. The root is always in, so the list is never empty, even for a bare number.
void collectPointers(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
  out.push_back(at);
  if (j.is_object())
    for (auto& [k, v] : j.items()) collectPointers(v, at / k, out);
  else if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) collectPointers(j[i], at / i, out);
}

std::string shortText(const json& j) {
  std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
  for (const char* marker : {kOverflowMarker, kDeepMarker})
    for (size_t p; (p = s.find(marker)) != std::string::npos;)
      s.replace(p, std::strlen(marker), marker == kOverflowMarker ? "1e309" : "[[[…]]]");
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

/// One change to the tree at a random place; returns what it did.
std::string mutateTree(json& root, Rng& rng) {
  // Collected anew for each change, because an earlier one may have removed or added places.
  std::vector<json::json_pointer> pointers;
  collectPointers(root, json::json_pointer(), pointers);
  const json::json_pointer at = pointers[rng.below(pointers.size())];
  json& node = root[at];
  const std::string where = at.to_string().empty() ? "/" : at.to_string();
  auto set = [&](json value) {
    std::string what = where + " = " + shortText(value);
    node = std::move(value);
    return what;
  };
  // The draw picks where to start, not what happens: a case that does not suit the node falls
  // through to the next. A 5 drawn on a string passes the object and array cases and renames it in
  // case 8; a 0 drawn on a boolean gives a number 30 times in 100 and otherwise a value of the
  // wrong kind. Case 4 and the default return on every path, so no draw runs off the end.
  switch (rng.below(12)) {
    case 0:
    case 1:
    case 2:  // a hostile number where a number (or anything) was
      if (node.is_number() || rng.chance(30)) {
        if (rng.chance(15)) return set(kOverflowMarker);
        return set(kHostileNumbers[rng.below(std::size(kHostileNumbers))]);
      }
      [[fallthrough]];
    case 3:
      if (node.is_array() && !node.empty()) {  // one number of a vector
        size_t i = rng.below(node.size());
        json value = rng.chance(15) ? json(kOverflowMarker) : json(kHostileNumbers[rng.below(std::size(kHostileNumbers))]);
        std::string what = where + "/" + std::to_string(i) + " = " + shortText(value);
        node[i] = std::move(value);
        return what;
      }
      [[fallthrough]];
    case 4: {  // a value of the wrong kind
      const json kinds[] = {json("x"), json(""), json(nullptr), json(true), json::array(), json::object(),
                            json::array({1}), json("../../etc/passwd"), json(std::string(300, 'w'))};
      return set(kinds[rng.below(std::size(kinds))]);
    }
    case 5:  // a key dropped
      if (node.is_object() && !node.empty()) {
        auto it = node.begin();
        std::advance(it, static_cast<long>(rng.below(node.size())));
        // Copied, because the iterator's key goes away with the erased entry.
        std::string key = it.key();
        node.erase(key);
        return "drop " + where + "/" + key;
      }
      [[fallthrough]];
    case 6:  // an array emptied, or cut short
      if (node.is_array() && !node.empty()) {
        if (rng.chance(50)) {
          node = json::array();
          return "empty " + where;
        }
        node.erase(node.begin() + static_cast<long>(rng.below(node.size())));
        return "remove an item of " + where;
      }
      [[fallthrough]];
    case 7:  // an item repeated (ids appear twice, lists grow)
      if (node.is_array() && !node.empty()) {
        // Copied first, since appending may move the array's items in memory.
        json item = node[rng.below(node.size())];
        node.push_back(item);
        return "repeat an item of " + where;
      }
      [[fallthrough]];
    case 8:  // a reference or a name renamed
      if (node.is_string()) return set(node.get<std::string>() + (rng.chance(50) ? "_x" : "/.."));
      [[fallthrough]];
    case 9:  // nesting far too deep
      if (rng.chance(40)) return set(kDeepMarker);
      [[fallthrough]];
    case 10:  // an unknown key
      if (node.is_object()) {
        node["zz_unknown"] = 1;
        return "add " + where + "/zz_unknown";
      }
      [[fallthrough]];
    default: {  // two values swapped
      const json::json_pointer other = pointers[rng.below(pointers.size())];
      // Swapping a node with one that contains it would put a value inside itself, so for such
      // pairs, and for a node drawn twice, the node becomes null instead. Containment is a plain
      // prefix check on the pointer text: /camera is a prefix of /camera/size, and the root's
      // empty text is a prefix of everything.
      if (other == at || at.to_string().rfind(other.to_string(), 0) == 0 ||
          other.to_string().rfind(at.to_string(), 0) == 0)
        return set(nullptr);
      std::swap(node, root[other]);
      return "swap " + where + " and " + other.to_string();
    }
  }
}

// Works on the dumped text, where a marker stands as a quoted, escaped string. Searching for the
// marker's own dump, quotes included, leaves a bare value behind: 1e309, beyond the range of a
// double, or the nested brackets. Neither replacement contains a marker, so the loops end.
std::string expandMarkers(std::string text) {
  const std::string overflow = json(kOverflowMarker).dump();
  const std::string deep = json(kDeepMarker).dump();
  const std::string nested = std::string(kDeepNesting, '[') + std::string(kDeepNesting, ']');
  for (size_t p; (p = text.find(overflow)) != std::string::npos;) text.replace(p, overflow.size(), "1e309");
  for (size_t p; (p = text.find(deep)) != std::string::npos;) text.replace(p, deep.size(), nested);
  return text;
}

/// Bytes changed in the text itself: what a broken editor or a bad download leaves.
std::string mutateBytes(std::string& text, Rng& rng) {
  if (text.empty()) {
    text = "{";
    return "bytes: '{'";
  }
  size_t at = rng.below(text.size());
  switch (rng.below(4)) {
    case 0:
      text[at] = static_cast<char>(text[at] ^ (1u << rng.below(8)));
      return "bytes: flip a bit at " + std::to_string(at);
    case 1: {
      size_t n = std::min(text.size() - at, 1 + rng.below(16));
      text.erase(at, n);
      return "bytes: cut " + std::to_string(n) + " at " + std::to_string(at);
    }
    case 2: {
      const char* junk[] = {"\xff", "\"", "{", "]", ",", "\\u0000", "1e309", "\xc3("};
      const char* j = junk[rng.below(std::size(junk))];
      text.insert(at, j);
      return "bytes: insert at " + std::to_string(at);
    }
    default:
      text.resize(at);
      return "bytes: truncate at " + std::to_string(at);
  }
}

// ---- the work folder: the assets, with the mutated file swapped in -------------------------------

}  // namespace

// Removes whatever `work` held before. Only the three folders with mutated files become real
// folders with a link per file; every other top-level entry is a single link.
void linkAssets(const fs::path& real, const fs::path& work) {
  fs::remove_all(work);
  fs::create_directories(work);
  for (auto& entry : fs::directory_iterator(real)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && (name == "scenes" || name == "templates" || name == "solutions")) {
      fs::create_directories(work / name);
      for (auto& f : fs::recursive_directory_iterator(entry.path())) {
        // A folder comes before its contents in the iteration, so the parent exists by the time a
        // file is linked.
        fs::path target = work / fs::relative(f.path(), real);
        if (f.is_directory()) fs::create_directories(target);
        else fs::create_symlink(fs::absolute(f.path()), target);
      }
    } else {
      // The link is absolute because a relative one would be looked up from the link's own folder.
      fs::create_symlink(fs::absolute(entry.path()), work / name);
    }
  }
}

namespace {

/// The scene a template is seen in: the first scene file that names it.
std::string hostScene(const fs::path& assets, const std::string& templatePath) {
  std::vector<fs::path> scenes;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(assets / "scenes", ec))
    if (e.path().extension() == ".json") scenes.push_back(e.path());
  // Directory order is unspecified; sorting makes the same scene the host on every run.
  std::sort(scenes.begin(), scenes.end());
  // With the quotes, a search for enemies/imp does not match enemies/imp_big.
  const std::string quoted = "\"" + templatePath + "\"";
  for (auto& s : scenes) {
    std::ifstream in(s, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find(quoted) != std::string::npos) return s.stem().string();
  }
  return {};
}

void runTicks(Engine& engine, double seconds, ActionPlayer* player) {
  const double start = engine.time();
  const long long ticks = std::llround(seconds / Engine::kTickSeconds);
  for (long long i = 0; i < ticks; ++i) {
    if (player) player->beforeTick(engine, engine.time() - start);
    engine.step();
  }
}

// What the signal handler prints when a mutant brings the process down.
char g_current[512] = "";

// Uses only calls allowed inside a signal handler: no streams, no allocation. Restoring the
// default action and raising the signal again lets the process end by that same signal, so its
// parent sees the real cause.
void onFatalSignal(int sig) {
  const char* head = "\npinfall fuzz: crashed on ";
  (void)!::write(2, head, std::strlen(head));
  (void)!::write(2, g_current, std::strlen(g_current));
  (void)!::write(2, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> fuzzInputs(const fs::path& assetsDir) {
  std::vector<std::pair<std::string, std::string>> inputs;
  std::error_code ec;
  for (const char* dir : {"scenes", "templates", "solutions"}) {
    if (!fs::is_directory(assetsDir / dir, ec)) continue;
    for (auto& e : fs::recursive_directory_iterator(assetsDir / dir, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      inputs.emplace_back(fs::relative(e.path(), assetsDir).generic_string(), std::move(text));
    }
  }
  // makeMutant picks a file by its position in this list, so directory order must not show
  // through. Adding a file can change what a given index produces.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Needs at least one input. Adding 1 to the index keeps index 0 from dropping out of the mix.
// About 15 mutants in 100 get one change to their bytes; the others are parsed, get one to three
// changes to the tree and are written out again.
Mutant makeMutant(const std::vector<std::pair<std::string, std::string>>& inputs, uint64_t seed,
                  uint64_t index) {
  Rng rng{seed * 0x2545f4914f6cdd1dull ^ (index + 1) * 0x9e3779b97f4a7c15ull};
  rng.next();
  const auto& [file, original] = inputs[rng.below(inputs.size())];
  Mutant m;
  m.file = file;
  if (rng.chance(15)) {
    m.text = original;
    m.what = mutateBytes(m.text, rng);
    return m;
  }
  json tree = json::parse(original, nullptr, false);
  if (tree.is_discarded()) tree = json::object();
  size_t changes = 1 + rng.below(3);
  for (size_t i = 0; i < changes; ++i) m.what += (i ? "; " : "") + mutateTree(tree, rng);
  m.text = expandMarkers(tree.dump(1));
  return m;
}

// Tells the kind of file by its folder and takes what is in neither scenes nor templates as an
// action script. Levels and templates are validated first and run only when that finds no errors.
std::string runOneInput(const fs::path& assetsDir, const std::string& file, double runSeconds, bool fullValidate) {
  TypeRegistry::resetStatics();
  EngineConfig config;
  config.assetsDir = assetsDir;
  config.headless = true;
  Engine engine(config);
  const fs::path path = assetsDir / file;
  const std::string stem = fs::path(file).stem().string();
  try {
    auto firstError = [](const std::vector<std::string>& errors) { return "error: " + errors.front(); };
    std::string ending = "clean";
    if (file.rfind("scenes/", 0) == 0) {
      if (auto errors = engine.templates().validateScene(path); !errors.empty()) {
        ending = firstError(errors);
      } else {
        engine.scenes().loadSceneNow(stem);
        runTicks(engine, runSeconds, nullptr);
      }
    } else if (file.rfind("templates/", 0) == 0) {
      std::string templatePath = fs::path(file.substr(10)).replace_extension().generic_string();
      if (auto errors = engine.templates().validateTemplate(templatePath); !errors.empty()) {
        ending = firstError(errors);
      } else {
        std::string host = hostScene(assetsDir, templatePath);
        if (!host.empty()) {
          engine.scenes().loadSceneNow(host);
        } else {
          engine.scenes().loadSceneJson(json::parse(R"({"name": "fuzz", "camera": {"size": 6.4}})"));
          engine.instantiate(templatePath, Vec3{0, 0, 0});
        }
        runTicks(engine, runSeconds, nullptr);
      }
    } else {
      ActionScript script = loadActionScript(path);
      // A script ending at 2 s runs for 2.5 s, one ending at 6 s stops at 4 s. The end must be
      // read before the script is moved into the player.
      double seconds = std::min(script.endTime() + kSecondsAfterScript, kMaxScriptRunSeconds);
      ActionPlayer player(std::move(script));
      // A script plays on the scene with its own file name: solutions/level_3.json on level_3.
      engine.scenes().loadSceneNow(stem);
      runTicks(engine, seconds, &player);
    }
    if (fullValidate)
      for (auto& check : extraValidators()) check();
    return ending;
  } catch (const LoadError& e) {
    return "error: " + e.lines().front();
  } catch (const std::exception& e) {
    return std::string("crash: an exception escaped: ") + e.what();
  } catch (...) {
    return "crash: an exception of unknown type escaped";
  }
}

FuzzReport runFuzz(const FuzzOptions& options, const std::function<void(const std::string&)>& progress) {
  FuzzReport report;
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  const auto inputs = fuzzInputs(options.assetsDir);
  if (inputs.empty()) return report;
  fs::path work = options.workDir.empty()
                      ? fs::temp_directory_path() / ("pinfall_fuzz_" + std::to_string(::getpid()))
                      : options.workDir;
  const bool ownWork = options.workDir.empty();
  linkAssets(fs::absolute(options.assetsDir), work);

  for (uint64_t i = options.first;; ++i) {
    // With a count, the range is first up to first + count and the time is ignored. Otherwise the
    // clock is read between mutants, so the last one may run past the limit.
    if (options.count ? i >= options.first + options.count : elapsed() >= options.seconds) break;
    Mutant m = makeMutant(inputs, options.seed, i);
    std::string line = "seed " + std::to_string(options.seed) + " mutant " + std::to_string(i) + " of " + m.file +
                       ": " + m.what;
    // Filled before anything is loaded, so the handler names the right mutant; longer lines are
    // cut to 511 characters.
    std::snprintf(g_current, sizeof g_current, "%s", line.c_str());
    if (progress) progress(line);
    const fs::path target = work / m.file;
    // The link must go first: writing to it would follow it and overwrite the shipped file.
    fs::remove(target);
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(target, std::ios::binary) << m.text;
    // Goes by the mutant's own index, not by how many have run, so mutant 20 replayed alone gets
    // the same checks as in a long run.
    bool full = options.fullValidateEvery && i % options.fullValidateEvery == 0;
    std::string ending = runOneInput(work, m.file, options.runSeconds, full);
    ++report.mutants;
    if (ending == "clean") ++report.cleanRuns;
    else if (ending.rfind("error: ", 0) == 0) ++report.clearErrors;
    else report.crashes.push_back(line + " -> " + ending);
    // A crash leaves its mutant in the work folder to be kept as a fixture.
    if (ending.rfind("crash", 0) == 0) {
      fs::path kept = work / "crashes" / (std::to_string(i) + "_" + fs::path(m.file).filename().string());
      fs::create_directories(kept.parent_path());
      std::ofstream(kept, std::ios::binary) << m.text;
    }
    fs::remove(target);
    // Puts the shipped file back, so the next mutant differs from the assets in one file only.
    fs::create_symlink(fs::absolute(options.assetsDir) / m.file, target);
  }
  g_current[0] = '\0';
  // A folder the caller named is kept, and so is one that holds crashes.
  if (ownWork && report.crashes.empty()) fs::remove_all(work);
  report.seconds = elapsed();
  return report;
}

// Returns 0 without crashes, 1 with crashes and 2 for bad arguments.
int runFuzzCommand(const std::vector<std::string>& args, const std::string& defaultAssets, std::ostream& out,
                   std::ostream& err) {
  FuzzOptions options;
  options.assetsDir = defaultAssets;
  bool verbose = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as a number and moves i onto it. The whole text must be a finite
    // number of at least 0, so 5x and -1 are refused; a refusal matches no later branch and ends
    // in the usage message. Options cast to integers lose their fraction: 2.9 becomes 2.
    auto value = [&](double& v) {
      if (i + 1 >= args.size()) return false;
      try {
        size_t used = 0;
        v = std::stod(args[++i], &used);
        return used == args[i].size() && std::isfinite(v) && v >= 0;
      } catch (...) {
        return false;
      }
    };
    double v = 0;
    if (a == "--seconds" && value(v)) options.seconds = v;
    else if (a == "--seed" && value(v)) options.seed = static_cast<uint64_t>(v);
    else if (a == "--first" && value(v)) options.first = static_cast<uint64_t>(v);
    else if (a == "--count" && value(v)) options.count = static_cast<uint64_t>(v);
    else if (a == "--assets" && i + 1 < args.size()) options.assetsDir = args[++i];
    else if (a == "--work" && i + 1 < args.size()) options.workDir = args[++i];
    else if (a == "--verbose") verbose = true;
    else {
      err << "pinfall: fuzz takes [--seconds N] [--seed S] [--first I] [--count N] [--assets DIR] [--work DIR] "
             "[--verbose]\n";
      return 2;
    }
  }
  std::error_code ec;
  if (!fs::is_directory(options.assetsDir, ec)) {
    err << "pinfall: cannot read the assets directory '" << options.assetsDir.string() << "'\n";
    return 2;
  }
  // A signal or a sanitizer's abort still says which mutant it was.
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(sig, onFatalSignal);
  FuzzReport r = runFuzz(options, [&](const std::string& line) {
    if (verbose) err << line << '\n';
  });
  for (auto& c : r.crashes) out << "crash: " << c << '\n';
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", r.seconds);
  out << "fuzz: " << r.mutants << " mutants in " << secs << " s: " << r.cleanRuns << " clean runs, "
      << r.clearErrors << " clear errors, " << r.crashes.size() << " crashes\n";
  return r.crashes.empty() ? 0 : 1;
}
