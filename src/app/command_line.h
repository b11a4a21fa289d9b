// The `pinfall` command line.
//
//   pinfall                       the game in a window, starting at the menu
//   pinfall run SCENE [--actions FILE] [--seconds N] [--data-dir DIR] [--utc SECONDS]
//                     [--ads fill|none] [--screenshot T:FILE.png]… [--trace] [--assets DIR]
//   pinfall orders SCENE [--gap S] [--jobs N] [--assets DIR]
//                                 every order of pulling the level's pins (orders_command.h)
//   pinfall play SCENE [--actions FILE] [--data-dir DIR] [--assets DIR]
//                                 the scene in the window, the script replayed in real time
//   pinfall validate [--assets DIR]  checks every scene and template (and art and sounds)
//   pinfall fuzz [--seconds N] [--seed S] [--first I] [--count N]  mutated levels, templates and
//                                 scripts must end in a clean run or a clear error (fuzz_command.h)
//   pinfall bench physics|render|levels|soak  the benchmarks
//
// Exit status: 0 on a completed run, 1 when validate finds errors, 2 on bad arguments, unreadable
// files or a broken scene, with a one-line message on stderr first. --assets points a run or a
// check at another assets directory (a level pack in the making, test fixtures).
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/asset_paths.h"  // defaultAssetsDir()

/// Entry points that live outside the app library (the benchmarks are linked into the
/// executable only); main() fills them in. An empty one is refused with a message.
struct AppEntryPoints {
  std::function<int(const std::vector<std::string>&)> physicsBench;
  std::function<int(const std::vector<std::string>&)> renderBench;
  std::function<int(const std::vector<std::string>&)> soakBench;
  std::function<int(const std::vector<std::string>&)> levelsBench;
};

/// Runs one command; `args` excludes the program name. Output goes to `out` and `err`.
int runCommandLine(const std::vector<std::string>& args, const AppEntryPoints& entries,
                   std::ostream& out, std::ostream& err);
