// pinfall: the game in a window, or a headless run, a check or a benchmark (see command_line.h).
#include <iostream>

#include "../../bench/bench_levels.h"
#include "../../bench/bench_physics.h"
#include "../../bench/bench_render.h"
#include "../../bench/bench_soak.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
  // The benchmarks are linked into the executable only, so they reach the command line from here.
  AppEntryPoints entries;
  entries.physicsBench = runPhysicsBench;
  entries.renderBench = runRenderBench;
  entries.levelsBench = runLevelsBench;
  entries.soakBench = runSoakBench;
  return runCommandLine(std::vector<std::string>(argv + 1, argv + argc), entries, std::cout, std::cerr);
}
