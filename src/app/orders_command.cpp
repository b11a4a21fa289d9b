/*
 * Tries out orders of pulling a level's pins by simulation and counts how they end. Both runOrders
 * and runAllOrders take the pin names from levelPins, expand them with allPullOrders into lists of
 * indices, and pass these to runEveryOrder, which forks a child per order. A child plays its order
 * through tryOrder and tryScript and sends one line of text back through a pipe; the parent files
 * it under the order's index, so results line up with orders whichever child ends first. With
 * --all the level's solution is played too, in the parent process, and the figures feed the table
 * and the plot.
 */
#include "orders_command.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include "action_script.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "difficulty_curve.h"
#include "pull_orders.h"

namespace {

struct OrderResult {
  std::string outcome = "none";
  double time = -1;
};

/// Loads the scene into `engine`; an empty string, or what went wrong.
std::string loadScene(Engine& engine, const std::string& scene) {
  try {
    if (engine.scenes().exists(scene))
      engine.scenes().loadSceneNow(scene);
    else
      engine.scenes().loadSceneFile(scene);
  } catch (const LoadError& e) {
    return e.lines().front();
  }
  return {};
}

EngineConfig configFor(const OrdersOptions& o) {
  EngineConfig config;
  config.assetsDir = o.assetsDir;
  config.headless = true;
  return config;
}

/// One action script, from a fresh program state, stopping at the outcome.
OrderResult tryScript(const OrdersOptions& o, ActionScript script, double seconds) {
  // Statics outlive an engine. runAllOrders plays one solution after another in the same process,
  // so without this reset a level would start with what the previous one left behind.
  TypeRegistry::resetStatics();
  Engine engine(configFor(o));
  OrderResult result;
  bool decided = false;
  engine.trace().listener = [&](const nlohmann::json& e) {
    // The first win or fail settles the run. Later outcome events, and results with any other
    // word, change nothing.
    if (decided || e.value("event", "") != "outcome") return;
    std::string r = e.value("result", "");
    if (r != "win" && r != "fail") return;
    decided = true;
    result.outcome = r;
    result.time = e.value("t", 0.0);
  };
  if (!loadScene(engine, o.scene).empty()) return {"broken", -1};
  const double start = engine.runTime();
  result.time = -1;
  ActionPlayer player(std::move(script));
  // Rounded, not truncated: a division that lands a hair below a whole number would otherwise lose
  // the last tick.
  const long long ticks = std::llround(seconds / Engine::kTickSeconds);
  try {
    for (long long i = 0; i < ticks && !decided; ++i) {
      // The script's input for a tick has to be queued before that tick is stepped. Its clock
      // starts at 0 when the scene has loaded, whatever the engine's own time is by then.
      player.beforeTick(engine, engine.runTime() - start);
      engine.step();
    }
  } catch (const std::exception&) {
    return {"broken", -1};
  }
  // Puts the event's time on the same zero as the script's clock. An undecided run keeps -1, which
  // runOrders prints as no time at all.
  if (decided) result.time -= start;
  return result;
}

/// One order of pulls.
OrderResult tryOrder(const OrdersOptions& o, const std::vector<std::string>& pins, double seconds) {
  return tryScript(o, parseActionScript(pullScript(pins, o.gap), "order"), seconds);
}

/// A child process per order: it writes "outcome time" to its pipe and ends.
struct Child {
  pid_t pid;
  // The read end, kept by the parent; the child has the write end.
  int pipe;
  // Index into both the orders and the results of runEveryOrder.
  size_t order;
};

std::string orderText(const std::vector<std::string>& names) {
  if (names.empty()) return "(no pull)";
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : " ") + n;
  return s;
}


/// The pins of a level, sorted (key1, key2, key3: the order a designer reads them in); an empty
/// string, or why the level's orders cannot be tried.
std::string levelPins(const OrdersOptions& o, std::vector<std::string>& pins, bool* broken = nullptr) {
  // Set up front so that each early return while finding or loading the scene reports it as
  // broken. Once the scene has loaded it is cleared, so the later reasons (no pins, shared names,
  // too many pins) still return a message but let runAllOrders go on to the level's solution.
  if (broken) *broken = true;
  {
    // The inner block ends this engine before the statics are reset, and before any caller forks.
    // Only the names leave it, through `pins`.
    Engine engine(configFor(o));
    if (!engine.scenes().exists(o.scene)) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(o.scene, ec)) return "no scene '" + o.scene + "'";
    }
    if (auto e = loadScene(engine, o.scene); !e.empty()) return "scene '" + o.scene + "' is broken: " + e;
    pins = scenePins(engine);
    std::sort(pins.begin(), pins.end());
  }
  TypeRegistry::resetStatics();
  if (broken) *broken = false;
  if (pins.empty()) return "scene '" + o.scene + "' has no pins to pull";
  // A set drops duplicates, so key1, key1, key2 gives 2 names against 3 pins and is turned down.
  if (std::set<std::string>(pins.begin(), pins.end()).size() != pins.size())
    return "two pins of '" + o.scene + "' share a name, and a tap names its pin";
  if (pins.size() > kMaxOrderPins)
    return std::to_string(pins.size()) + " pins make too many orders (at most " + std::to_string(kMaxOrderPins) + ")";
  return {};
}

/// Every order of the pins, each in a child process; false when the runs could not be started.
bool runEveryOrder(const OrdersOptions& o, const std::vector<std::string>& pins,
                   const std::vector<std::vector<size_t>>& orders, std::vector<OrderResult>& results,
                   std::ostream& out) {
  const double seconds = pullRunSeconds(pins.size(), o.gap);
  results.assign(orders.size(), {});
  // hardware_concurrency() may return 0 when the count is unknown; at least one job keeps the loop
  // below moving.
  unsigned jobs = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());

  std::vector<Child> running;
  size_t next = 0;
  bool failed = false;
  auto names = [&](size_t k) {
    std::vector<std::string> n;
    for (size_t i : orders[k]) n.push_back(pins[i]);
    return n;
  };
  std::fflush(nullptr);  // nothing buffered is written twice by the children
  out.flush();
  // Fills the free slots up to `jobs`, then waits for one child to end, and so on until nothing is
  // left to start or to wait for. A failed start ends the loop after the current pass.
  while ((next < orders.size() || !running.empty()) && !failed) {
    while (next < orders.size() && running.size() < jobs) {
      int fds[2];
      if (pipe(fds) != 0) {
        failed = true;
        break;
      }
      pid_t pid = fork();
      if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        failed = true;
        break;
      }
      if (pid == 0) {
        close(fds[0]);
        OrderResult r = tryOrder(o, names(next), seconds);
        std::string line = r.outcome + " " + std::to_string(r.time) + "\n";
        ssize_t written = write(fds[1], line.data(), line.size());
        // _exit skips the exit handlers and stream flushing that belong to the parent's copy of
        // the program. A line not written in full gives status 1, which the parent turns into
        // "broken".
        _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
      }
      // With the parent's copy closed, the child holds the write end alone. If it dies without
      // writing, the read below gets end of file and does not block.
      close(fds[1]);
      running.push_back({pid, fds[0], next++});
    }
    // When the very first start fails there is no child to wait for.
    if (running.empty()) break;
    int status = 0;
    pid_t done = waitpid(-1, &status, 0);
    if (done < 0) {
      failed = true;
      break;
    }
    auto it = std::find_if(running.begin(), running.end(), [&](const Child& c) { return c.pid == done; });
    if (it == running.end()) continue;
    char buffer[128] = {};
    // Read after the child has ended. That works because the line is a few dozen bytes and fits in
    // the pipe's buffer, so the child can write it and exit with nobody reading yet.
    ssize_t got = read(it->pipe, buffer, sizeof buffer - 1);
    close(it->pipe);
    std::istringstream in(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0));
    OrderResult& r = results[it->order];
    // A result counts only if both fields parse and the child exited normally with status 0. A
    // crash by signal fails WIFEXITED and is recorded as "broken", without stopping the other
    // orders.
    if (!(in >> r.outcome >> r.time) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) r.outcome = "broken";
    running.erase(it);
  }
  // Children still running after a failed start are waited for, so none is left as a zombie.
  if (failed)
    for (auto& c : running) waitpid(c.pid, nullptr, 0);
  return !failed;
}

std::map<std::string, size_t> tally(const std::vector<OrderResult>& results) {
  std::map<std::string, size_t> counts;
  for (auto& r : results) ++counts[r.outcome];
  return counts;
}

/// Every assets/scenes/level_N.json, by number.
std::vector<int> shippedLevels(const std::string& assetsDir) {
  std::vector<int> levels;
  // The number may not start with 0, so level_12.json matches while level_0.json and level_07.json
  // do not.
  const std::regex name(R"(level_([1-9][0-9]*)\.json)");
  std::error_code ec;
  // With the error code, a folder that cannot be opened yields an empty list instead of an
  // exception, and runAllOrders reports that there are no levels.
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(assetsDir) / "scenes", ec)) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1]));
  }
  // Directory order is unspecified. Sorting the numbers, not the file names, puts level 10 after
  // level 2.
  std::sort(levels.begin(), levels.end());
  return levels;
}

/// `--all`: every shipped level's orders and solution, a line each, and the curve's picture.
int runAllOrders(const OrdersOptions& o, std::ostream& out, std::ostream& err) {
  const auto numbers = shippedLevels(o.assetsDir);
  if (numbers.empty()) {
    err << "pinfall: no levels in '" << (std::filesystem::path(o.assetsDir) / "scenes").string() << "'\n";
    return 2;
  }
  std::vector<LevelDifficulty> curve;
  out << "level  pins  pulls   win at  winning orders (pulls " << o.gap << " s apart)\n";
  for (int n : numbers) {
    OrdersOptions one = o;
    one.all = false;
    one.scene = "level_" + std::to_string(n);
    LevelDifficulty d;
    d.level = n;
    std::vector<std::string> pins;
    bool broken = false;
    const std::string why = levelPins(one, pins, &broken);
    if (broken) {
      err << "pinfall: " << why << '\n';
      return 2;
    }
    d.pins = pins.size();
    std::vector<OrderResult> results;
    // A level whose orders cannot be tried keeps its order count as it was and still gets its
    // solution played and its line printed.
    if (why.empty()) {
      const auto orders = allPullOrders(pins.size());
      if (!runEveryOrder(one, pins, orders, results, out)) {
        err << "pinfall: could not start the runs of the orders\n";
        return 2;
      }
      auto counts = tally(results);
      d.orders = orders.size();
      d.winningOrders = counts["win"];
    }
    const auto solution = std::filesystem::path(o.assetsDir) / "solutions" / (one.scene + ".json");
    try {
      ActionScript script = loadActionScript(solution);
      // Each comparison adds 0 or 1, so a tap, a press and a swipe count as one pull each and
      // other actions as none.
      for (auto& a : script.actions)
        d.pulls += a.kind == Action::Kind::Tap || a.kind == Action::Kind::Press || a.kind == Action::Kind::Swipe;
      // The end time must be read before the script is moved into tryScript on the next line.
      const double seconds = script.endTime() + kSecondsAfterLastPull;
      OrderResult r = tryScript(one, std::move(script), seconds);
      if (r.outcome == "win") d.winSeconds = r.time;
    } catch (const LoadError& e) {
      err << "pinfall: " << e.lines().front() << '\n';
      return 2;
    }
    char winAt[32] = "no win", share[64] = "no pins", line[160];
    if (d.winSeconds >= 0) std::snprintf(winAt, sizeof winAt, "%.2f s", d.winSeconds);
    // Guards the division as well as the text: 4 wins of 16 orders print as "4 of 16 (25 %)".
    if (d.orders)
      std::snprintf(share, sizeof share, "%zu of %zu (%.0f %%)", d.winningOrders, d.orders,
                    100.0 * static_cast<double>(d.winningOrders) / static_cast<double>(d.orders));
    std::snprintf(line, sizeof line, "%5d  %4zu  %5zu  %7s  %s\n", n, d.pins, d.pulls, winAt, share);
    out << line << std::flush;
    curve.push_back(d);
  }
  if (!o.plotFile.empty()) {
    if (auto e = writeDifficultyPlot(curve, o.plotFile); !e.empty()) {
      err << "pinfall: the plot: " << e << '\n';
      return 2;
    }
    out << "plot: " << o.plotFile << '\n';
  }
  return 0;
}

}  // namespace

int runOrders(const OrdersOptions& o, std::ostream& out, std::ostream& err) {
  if (o.all) return runAllOrders(o, out, err);
  std::vector<std::string> pins;
  if (auto why = levelPins(o, pins); !why.empty()) {
    err << "pinfall: " << why << '\n';
    return 2;
  }
  const auto orders = allPullOrders(pins.size());
  std::vector<OrderResult> results;
  if (!runEveryOrder(o, pins, orders, results, out)) {
    err << "pinfall: could not start the runs of the orders\n";
    return 2;
  }
  auto names = [&](size_t k) {
    std::vector<std::string> n;
    for (size_t i : orders[k]) n.push_back(pins[i]);
    return n;
  };

  std::map<std::string, size_t> counts;
  size_t width = 0;
  // The widest order is needed before the first line is printed, so that the times line up. If the
  // widest text has 14 characters, one of 4 gets 14 - 4 + 2 = 12 spaces before its time.
  for (size_t k = 0; k < orders.size(); ++k) width = std::max(width, orderText(names(k)).size());
  for (size_t k = 0; k < orders.size(); ++k) {
    const OrderResult& r = results[k];
    ++counts[r.outcome];
    std::string text = orderText(names(k));
    out << (r.outcome == "none" ? "none " : r.outcome == "win" ? "win  " : r.outcome == "fail" ? "fail " : r.outcome)
        << " " << text;
    if (r.time >= 0) {
      char t[32];
      std::snprintf(t, sizeof t, "%.2f s", r.time);
      out << std::string(width - text.size() + 2, ' ') << t;
    }
    out << '\n';
  }
  std::string label = std::filesystem::path(o.scene).stem().string();
  out << label << ": " << counts["win"] << (counts["win"] == 1 ? " win" : " wins") << " of "
      << orders.size() << " orders (" << counts["fail"] << " fail, " << counts["none"] << " undecided"
      << (counts["broken"] ? ", " + std::to_string(counts["broken"]) + " broken" : "") << "), pulls "
      << o.gap << " s apart\n";
  // Broken runs make the exit status 2, but only after all results and the summary have been
  // printed.
  if (counts["broken"]) {
    err << "pinfall: " << counts["broken"] << " runs broke off\n";
    return 2;
  }
  return 0;
}
