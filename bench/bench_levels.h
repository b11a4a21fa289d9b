// `pinfall bench levels`: every shipped level that has a solution, played through it headless.
#pragma once
#include <string>
#include <vector>

/// For each assets/scenes/level_N.json with assets/solutions/level_N.json: the mean and worst tick
/// over the solution's run, its outcome, and the scene's load time (the first load in a fresh
/// engine, and again with its templates cached) against parsing its JSON alone. `--repeats N`
/// (default 5) loads each scene that many times. Exit status 0, or 2 on bad arguments.
int runLevelsBench(const std::vector<std::string>& args);
