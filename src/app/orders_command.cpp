#include "orders_command.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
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

/// One order, from a fresh program state, stopping at the outcome.
OrderResult tryOrder(const OrdersOptions& o, const std::vector<std::string>& pins, double seconds) {
  TypeRegistry::resetStatics();
  Engine engine(configFor(o));
  OrderResult result;
  bool decided = false;
  engine.trace().listener = [&](const nlohmann::json& e) {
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
  ActionPlayer player(parseActionScript(pullScript(pins, o.gap), "order"));
  const long long ticks = std::llround(seconds / Engine::kTickSeconds);
  try {
    for (long long i = 0; i < ticks && !decided; ++i) {
      player.beforeTick(engine, engine.runTime() - start);
      engine.step();
    }
  } catch (const std::exception&) {
    return {"broken", -1};
  }
  if (decided) result.time -= start;
  return result;
}

/// A child process per order: it writes "outcome time" to its pipe and ends.
struct Child {
  pid_t pid;
  int pipe;
  size_t order;
};

std::string orderText(const std::vector<std::string>& names) {
  if (names.empty()) return "(no pull)";
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : " ") + n;
  return s;
}

}  // namespace

int runOrders(const OrdersOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<std::string> pins;
  {
    Engine engine(configFor(o));
    if (!engine.scenes().exists(o.scene)) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(o.scene, ec)) {
        err << "pinfall: no scene '" << o.scene << "'\n";
        return 2;
      }
    }
    if (auto e = loadScene(engine, o.scene); !e.empty()) {
      err << "pinfall: scene '" << o.scene << "' is broken: " << e << '\n';
      return 2;
    }
    pins = scenePins(engine);
    std::sort(pins.begin(), pins.end());  // key1, key2, key3: the order a designer reads them in
  }
  TypeRegistry::resetStatics();
  if (pins.empty()) {
    err << "pinfall: scene '" << o.scene << "' has no pins to pull\n";
    return 2;
  }
  if (std::set<std::string>(pins.begin(), pins.end()).size() != pins.size()) {
    err << "pinfall: two pins of '" << o.scene << "' share a name, and a tap names its pin\n";
    return 2;
  }
  if (pins.size() > kMaxOrderPins) {
    err << "pinfall: " << pins.size() << " pins make too many orders (at most " << kMaxOrderPins << ")\n";
    return 2;
  }

  const auto orders = allPullOrders(pins.size());
  const double seconds = pullRunSeconds(pins.size(), o.gap);
  std::vector<OrderResult> results(orders.size());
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
        _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
      }
      close(fds[1]);
      running.push_back({pid, fds[0], next++});
    }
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
    ssize_t got = read(it->pipe, buffer, sizeof buffer - 1);
    close(it->pipe);
    std::istringstream in(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0));
    OrderResult& r = results[it->order];
    if (!(in >> r.outcome >> r.time) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) r.outcome = "broken";
    running.erase(it);
  }
  if (failed) {
    for (auto& c : running) waitpid(c.pid, nullptr, 0);
    err << "pinfall: could not start the runs of the orders\n";
    return 2;
  }

  std::map<std::string, size_t> counts;
  size_t width = 0;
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
  if (counts["broken"]) {
    err << "pinfall: " << counts["broken"] << " runs broke off\n";
    return 2;
  }
  return 0;
}
