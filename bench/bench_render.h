// `pinfall bench render`: the cost of drawing a frame against the cost of a tick.
#pragma once
#include <string>
#include <vector>

/// Builds a pool of liquid (500 particles by default; `--particles N`), lets it settle, then times
/// the tick (physics and all, no drawing) and one software-rendered frame of the same scene at
/// 540 × 1080, in the same run, and prints both. Exit status 0, or 2 on bad arguments.
int runRenderBench(const std::vector<std::string>& args);
