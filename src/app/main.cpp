// pinfall: the game in a window, or a headless run, a check or a benchmark (see command_line.h).
#include <iostream>

#include "app/command_line.h"

#if __has_include("../../bench/bench_physics.h")
#include "../../bench/bench_physics.h"
#define PINFALL_HAS_PHYSICS_BENCH 1
#endif
#if __has_include("../../bench/bench_render.h")
#include "../../bench/bench_render.h"
#define PINFALL_HAS_RENDER_BENCH 1
#endif

int main(int argc, char** argv) {
  AppEntryPoints entries;
#ifdef PINFALL_HAS_PHYSICS_BENCH
  entries.physicsBench = runPhysicsBench;
#endif
#ifdef PINFALL_HAS_RENDER_BENCH
  entries.renderBench = runRenderBench;
#endif
  return runCommandLine(std::vector<std::string>(argv + 1, argv + argc), entries, std::cout, std::cerr);
}
