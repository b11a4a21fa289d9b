/*
 * Picks a command from the first argument, turns the rest into that command's options and returns
 * its exit status. The parse functions here read left to right into an options struct and return
 * 0, or 2 after printing a refusal, which runCommandLine passes straight back. Checks that compare
 * two options wait until the loop has ended, because options may come in any order. The play,
 * playthrough and fuzz commands receive the raw arguments and are parsed elsewhere.
 */
#include "command_line.h"

#include <cmath>
#include <filesystem>
#include <ostream>

#include "asset_paths.h"
#include "fuzz_command.h"
#include "headless_run.h"
#include "orders_command.h"
#include "play_command.h"
#include "playthrough.h"
#include "validate_command.h"

#include "window_app.h"

namespace {

// Printed by help and appended to each bad() message, so it holds no line break: a refusal must
// stay on one line.
const char* const kUsage =
    "usage: pinfall [--assets DIR] [--data-dir DIR] [--frames N] [--startup-time] | [run SCENE [--actions FILE] [--seconds N] [--data-dir DIR] [--utc SECONDS] "
    "[--ads fill|none] [--screenshot T:FILE.png]... [--trace] [--frame-log] [--assets DIR] | "
    "orders SCENE|--all [--plot FILE.png] [--gap S] [--jobs N] [--assets DIR] | play SCENE [--actions FILE] [--data-dir DIR] [--assets DIR] | "
    "playthrough [--to N] [--data-dir DIR] [--assets DIR] [--trace] | validate [--assets DIR] | fuzz [--seconds N] [--seed S] [--first I] [--count N] | bench physics|render|levels|soak]";

// Returns the status for bad arguments, so a parser can report and leave in one statement.
int bad(std::ostream& err, const std::string& message) {
  err << "pinfall: " << message << " (" << kUsage << ")\n";
  return 2;
}

// Accepts a finite number that fills the whole string: "2.5" passes, "2.5s" fails because only 3
// of 4 characters were used, and "inf" and "nan" fail the finite test. std::stod throws on text
// without a number and on overflow, which also becomes false. `out` may have been written even
// when the result is false, so use it only after true.
bool parseNumber(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

/// Parses the arguments of `run`; returns 0, or the exit status of a refusal.
int parseRun(const std::vector<std::string>& args, RunOptions& o, std::ostream& err) {
  bool haveScene = false;
  // Starts at 1 because args[0] is the command word itself.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as this option's value and moves `i` past it, so the loop does not
    // read it again as a scene name. A missing or empty value gives false and leaves `i` alone. A
    // leading dash is not refused, so "--seconds -1" reaches the range check.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--trace") {
      o.trace = true;
    } else if (a == "--frame-log") {
      o.frameLog = true;
    } else if (a == "--actions") {
      if (!value(v)) return bad(err, "--actions needs a file");
      o.actionsFile = v;
    } else if (a == "--seconds") {
      double s;
      // The order of the tests matters: `s` has no value until parseNumber succeeds.
      if (!value(v) || !parseNumber(v, s) || s <= 0) return bad(err, "--seconds needs a number of seconds > 0");
      o.seconds = s;
    } else if (a == "--assets") {
      if (!value(v)) return bad(err, "--assets needs a directory");
      o.assetsDir = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return bad(err, "--data-dir needs a directory");
      o.dataDir = v;
    } else if (a == "--utc") {
      double s;
      if (!value(v) || !parseNumber(v, s) || s < 0) return bad(err, "--utc needs seconds since 1970 (≥ 0)");
      o.utc = s;
    } else if (a == "--ads") {
      if (!value(v) || (v != "fill" && v != "none")) return bad(err, "--ads is fill or none");
      o.ads = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return bad(err, "--screenshot needs T:FILE.png");
      // Splits at the first colon, so the file name may contain more of them: "2.5:shots/a.png"
      // gives time 2.5 and file "shots/a.png".
      auto colon = v.find(':');
      ScreenshotRequest r;
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), r.time) || r.time < 0)
        return bad(err, "--screenshot needs T:FILE.png with T seconds ≥ 0, got '" + v + "'");
      r.file = v.substr(colon + 1);
      // Five characters are the shortest name with a stem, such as "a.png". The size test also
      // comes first to keep size() - 4 from wrapping below zero. The comparison is case-sensitive,
      // so ".PNG" is refused.
      if (r.file.size() < 5 || r.file.substr(r.file.size() - 4) != ".png")
        return bad(err, "--screenshot needs a .png file, got '" + r.file + "'");
      o.screenshots.push_back(r);
    } else if (a.rfind("--", 0) == 0) {
      // Tested before the scene branch, so a mistyped option is never taken for a scene name.
      return bad(err, "unknown option '" + a + "'");
    } else if (!haveScene) {
      o.scene = a;
      haveScene = true;
    } else {
      return bad(err, "unexpected argument '" + a + "'");
    }
  }
  if (!haveScene || o.scene.empty()) return bad(err, "run needs a SCENE (a scene name or a scene file)");
  // Compared only now because --seconds may follow --screenshot. With --seconds 3, a picture at 3
  // is accepted and one at 5 refused; without --seconds there is no limit to compare with here.
  if (o.seconds)
    for (auto& s : o.screenshots)
      if (s.time > *o.seconds)
        return bad(err, "--screenshot at " + std::to_string(s.time) + " s is after the end of the run");
  if (!o.actionsFile.empty()) {
    std::error_code ec;
    // Checked before the run starts. The syntax was right, so the message leaves out the usage
    // text. The error_code form returns false where the other form would throw.
    if (!std::filesystem::is_regular_file(o.actionsFile, ec)) {
      err << "pinfall: cannot read the action script '" << o.actionsFile << "'\n";
      return 2;
    }
  }
  return 0;
}

/// Parses the arguments of `orders`; returns 0, or the exit status of a refusal.
int parseOrders(const std::vector<std::string>& args, OrdersOptions& o, std::ostream& err) {
  bool haveScene = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Looked up once for each argument. The branches below test it before they touch args[++i],
    // which keeps the index in range.
    bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
    double n = 0;
    if (a == "--gap") {
      if (!hasValue || !parseNumber(args[++i], n) || n <= 0 || n > 60)
        return bad(err, "--gap needs seconds between pulls (above 0, at most 60)");
      o.gap = n;
    } else if (a == "--jobs") {
      // The range is tested before the cast to unsigned below; 4.5 is refused because its floor is
      // 4.
      if (!hasValue || !parseNumber(args[++i], n) || n < 1 || n > 256 || n != std::floor(n))
        return bad(err, "--jobs needs a whole number of runs at once (1 to 256)");
      o.jobs = static_cast<unsigned>(n);
    } else if (a == "--assets") {
      if (!hasValue) return bad(err, "--assets needs a directory");
      o.assetsDir = args[++i];
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--plot") {
      // A missing value becomes an empty name, which fails the length test and gets the same
      // message as a wrong extension.
      const std::string file = hasValue ? args[++i] : "";
      if (file.size() < 5 || file.substr(file.size() - 4) != ".png") return bad(err, "--plot needs a .png file");
      o.plotFile = file;
    } else if (a.rfind("--", 0) == 0) {
      return bad(err, "unknown option '" + a + "'");
    } else if (!haveScene) {
      o.scene = a;
      haveScene = true;
    } else {
      return bad(err, "unexpected argument '" + a + "'");
    }
  }
  // With --all the scene must be absent, and the plot exists only for --all. Both are checked
  // after the loop so that the order of the arguments does not matter.
  if (o.all && haveScene) return bad(err, "orders takes a SCENE or --all, not both");
  if (!o.plotFile.empty() && !o.all) return bad(err, "--plot goes with --all");
  if (o.all) return 0;
  if (!haveScene || o.scene.empty()) return bad(err, "orders needs a SCENE (a scene name or a scene file)");
  return 0;
}

}  // namespace

namespace {

/// Parses the options of the windowed game; returns 0, or the exit status of a refusal.
int parseWindow(const std::vector<std::string>& args, WindowOptions& o, std::ostream& err) {
  // Starts at 0, unlike the other parsers: the windowed game has no command word, so args[0] is
  // already an option.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--assets") {
      if (!value(v)) return bad(err, "--assets needs a directory");
      o.assetsDir = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return bad(err, "--data-dir needs a directory");
      o.dataDir = v;
    } else if (a == "--frames") {
      double n;
      // The upper limit keeps the cast to int below in range.
      if (!value(v) || !parseNumber(v, n) || n < 1 || n != std::floor(n) || n > 1e9)
        return bad(err, "--frames needs a whole number of frames > 0");
      o.quitAfterFrames = static_cast<int>(n);
    } else if (a == "--startup-time") {
      o.reportStartup = true;
    } else {
      // A command must come first: in "--assets DIR run" the word "run" ends up here and is
      // refused.
      return bad(err, "unknown command '" + a + "'");
    }
  }
  std::error_code ec;
  // Only a folder given by the user is checked. An empty path means the default, which
  // runCommandLine fills in after parsing.
  if (!o.assetsDir.empty() && !std::filesystem::is_directory(o.assetsDir / "scenes", ec)) {
    err << "pinfall: cannot read the assets directory '" << o.assetsDir.string() << "'\n";
    return 2;
  }
  return 0;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const AppEntryPoints& entries,
                   std::ostream& out, std::ostream& err) {
  const std::string& cmd = args.empty() ? std::string() : args[0];
  // No arguments, or a leading option other than --help, means the windowed game. "-h" has a
  // single dash and so passes on to the help branch.
  if (args.empty() || (cmd.rfind("--", 0) == 0 && cmd != "--help")) {
    WindowOptions options;
    if (int status = parseWindow(args, options, err)) return status;
    if (options.assetsDir.empty()) options.assetsDir = defaultAssetsDir();
    return runWindowed(options);
  }
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    out << kUsage << '\n';
    return 0;
  }
  if (cmd == "run") {
    RunOptions options;
    // Set before parsing, so that --assets overwrites it.
    options.assetsDir = defaultAssetsDir();
    if (int status = parseRun(args, options, err)) return status;
    return runHeadless(options, out, err);
  }
  if (cmd == "play") return runPlay(args, err);
  if (cmd == "orders") {
    OrdersOptions options;
    options.assetsDir = defaultAssetsDir();
    if (int status = parseOrders(args, options, err)) return status;
    return runOrders(options, out, err);
  }
  if (cmd == "validate") {
    std::string assets = defaultAssetsDir();
    // Exactly two forms are accepted: "validate" alone, or with --assets and one directory.
    if (args.size() == 3 && args[1] == "--assets")
      assets = args[2];
    else if (args.size() != 1)
      return bad(err, "validate takes no arguments but --assets DIR");
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
      err << "pinfall: cannot read the assets directory '" << assets << "'\n";
      return 2;
    }
    return runValidate(assets, out, err);
  }
  if (cmd == "playthrough") return runPlaythroughCommand(args, defaultAssetsDir(), out, err);
  if (cmd == "fuzz") return runFuzzCommand(args, defaultAssetsDir(), out, err);
  if (cmd == "bench") {
    if (args.size() < 2) return bad(err, "bench needs physics, render, levels or soak");
    // The benchmark sees only what follows its name: "bench soak 10" passes {"10"}.
    std::vector<std::string> rest(args.begin() + 2, args.end());
    // An unknown name and an entry main() left empty both give an empty function here, so the name
    // is checked first to tell the two apart in the message.
    const auto& entry = args[1] == "physics" ? entries.physicsBench
                        : args[1] == "render" ? entries.renderBench
                        : args[1] == "levels" ? entries.levelsBench
                        : args[1] == "soak"   ? entries.soakBench
                                              : nullptr;
    if (args[1] != "physics" && args[1] != "render" && args[1] != "levels" && args[1] != "soak")
      return bad(err, "unknown benchmark '" + args[1] + "'");
    if (!entry) {
      err << "pinfall: bench " << args[1] << " is not linked into this program\n";
      return 2;
    }
    return entry(rest);
  }
  return bad(err, "unknown command '" + cmd + "'");
}
