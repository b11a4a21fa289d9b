// The difficulty curve of the shipped levels, as `pinfall orders --all` measures it: per level,
// its pins, the pulls its solution makes, the seconds its solution takes to win, and the share of
// every order of single pulls that wins. `--plot FILE.png` draws it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct LevelDifficulty {
  int level = 0;
  size_t pins = 0;
  size_t pulls = 0;          ///< taps, presses and swipes of the solution
  double winSeconds = -1;    ///< the solution's win, from the level's start; -1: no win
  size_t orders = 0;         ///< orders tried (0: a level without pins)
  size_t winningOrders = 0;
};

/// Draws the curve as three panels over the levels (pins and pulls, seconds to the win, share of
/// orders that win) into a PNG; an empty string, or what went wrong.
std::string writeDifficultyPlot(const std::vector<LevelDifficulty>& levels,
                                const std::filesystem::path& png);
