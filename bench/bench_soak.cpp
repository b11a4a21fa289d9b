#include "bench_soak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/asset_paths.h"
#include "hazards/explosive.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"
#include "platform/trace.h"

namespace {

/// Resident memory of this process, MB (from /proc; 0 where there is none).
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// The shipped levels, level_1 … level_N in number order.
std::vector<std::string> levelNames(const std::filesystem::path& assets) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(assets / "scenes", ec)) {
    std::string stem = e.path().stem().string();
    if (e.path().extension() != ".json" || stem.rfind("level_", 0) != 0) continue;
    try {
      found.emplace_back(std::stoi(stem.substr(6)), stem);
    } catch (...) {
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [n, name] : found) names.push_back(name);
  return names;
}

bool readCount(const std::vector<std::string>& args, size_t& i, long& out, long max) {
  if (i + 1 >= args.size()) return false;
  try {
    size_t used = 0;
    out = std::stol(args[++i], &used);
    return used == args[i].size() && out >= 1 && out <= max;
  } catch (...) {
    return false;
  }
}

/// The live objects named `name` in the running scene.
size_t liveNamed(Engine& engine, const std::string& name) {
  size_t n = 0;
  for (SceneObject* o : engine.scene().allObjects())
    if (o->name == name && !o->isBeingDestroyed()) ++n;
  return n;
}

/// The effect-only explosive leaves a copy of its effect at every ground contact and is never
/// removed, so a long session is where its copies would pile up. Drops it onto the ground
/// `drops` times and reports the most copies alive at once. False when they pass their bound, or
/// when it never went off.
bool soakLingeringEffects(Engine& engine, long drops) {
  const nlohmann::json scene = {
      {"name", "soak_lingering_effects"},
      {"objects",
       {{{"template", "cave/shell"}},
        {{"name", "tnt"}, {"template", "hazards/explosive_effect_only"}, {"position", {0, -4.0}}}}}};
  engine.scenes().loadSceneJson(scene, "<soak>");
  auto runFor = [&](double seconds) {
    const double until = engine.time() + seconds;
    while (engine.time() < until) engine.step();
  };
  runFor(1.5);  // armed
  const size_t objectsBefore = engine.scene().objectCount();
  size_t most = 0;
  for (long d = 0; d < drops; ++d) {
    SceneObject* tnt = engine.scene().find("tnt");
    if (!tnt) {
      std::fprintf(stderr, "pinfall bench soak: the effect-only explosive is gone\n");
      return false;
    }
    tnt->setPosition({0, -3.2f, 0});
    runFor(0.8);
    most = std::max(most, liveNamed(engine, "explosion"));
  }
  std::printf("soak: effect-only explosive, %ld ground contacts: at most %zu effect copies (bound %zu), "
              "%zu scene objects before, %zu after\n",
              drops, most, kMaxLingeringEffects, objectsBefore, engine.scene().objectCount());
  // None at all would mean the drops never set it off, and nothing was watched.
  return most >= 1 && most <= kMaxLingeringEffects;
}

}  // namespace

int runSoakBench(const std::vector<std::string>& args) {
  long loads = 1000, ticks = 30, drops = 200;
  bool keepTrace = false;
  size_t first = !args.empty() && args[0] == "soak" ? 1 : 0;
  for (size_t i = first; i < args.size(); ++i) {
    bool ok = (args[i] == "--loads" && readCount(args, i, loads, 1000000)) ||
              (args[i] == "--ticks" && readCount(args, i, ticks, 100000)) ||
              (args[i] == "--drops" && readCount(args, i, drops, 100000)) ||
              (args[i] == "--keep-trace" && (keepTrace = true));
    if (!ok) {
      std::cerr << "pinfall bench soak: takes --loads N, --ticks N, --drops N (whole numbers from 1) and --keep-trace\n";
      return 2;
    }
  }
  EngineConfig config;
  config.assetsDir = defaultAssetsDir();
  config.keepTrace = keepTrace;  // the window keeps none; --keep-trace shows what keeping them costs
  Engine engine(config);
  const auto levels = levelNames(config.assetsDir);
  if (levels.empty()) {
    std::cerr << "pinfall bench soak: no levels in " << (config.assetsDir / "scenes").string() << '\n';
    return 2;
  }
  std::printf("soak: %ld loads of the menu and %zu levels in turn, %ld ticks each\n", loads, levels.size(), ticks);
  const long marks[] = {10, 200, 1000};
  double at200 = -1;
  size_t nextLevel = 0;
  for (long n = 1; n <= loads; ++n) {
    const std::string scene = n % 2 == 1 ? std::string("menu") : levels[nextLevel++ % levels.size()];
    try {
      engine.scenes().loadSceneNow(scene);
      for (long t = 0; t < ticks; ++t) engine.step();
    } catch (const LoadError& e) {
      std::cerr << "pinfall bench soak: " << scene << " does not load:\n" << e.what() << '\n';
      return 2;
    }
    bool mark = n == loads || std::find(std::begin(marks), std::end(marks), n) != std::end(marks);
    if (!mark) continue;
    double mb = residentMegabytes();
    if (n == 200) at200 = mb;
    std::printf("soak: %5ld loads: %.1f MB resident, %zu trace events kept\n", n, mb, engine.trace().events().size());
  }
  if (loads >= 1000 && at200 >= 0)
    std::printf("soak: growth from 200 to 1000 loads: %.1f MB\n", residentMegabytes() - at200);
  return soakLingeringEffects(engine, drops) ? 0 : 1;
}
