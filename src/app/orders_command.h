// `pinfall orders SCENE [--gap S] [--jobs N] [--assets DIR]`: every order of pulling every subset
// of a level's pins, one pull each, S seconds apart (default 3), each run headless in a process of
// its own, as many at once as the machine has cores (or N). Prints one line per order, in the
// order allPullOrders() gives, then a summary:
//
//   win   key1 key3 key2   8.72 s
//   fail  key2             2.10 s
//   none  (no pull)
//   level_4: 2 wins of 16 orders (11 fail, 3 undecided), pulls 3 s apart
//
// `pinfall orders --all [--plot FILE.png]` does this for every shipped level and prints one line
// per level: its pins, the pulls of its solution, the second its solution wins at, and how many of
// its orders win; the plot draws these over the levels.
//
// Exit status 0 when every run completed; 2 on bad arguments, a broken scene, a level without
// pins or with two pins of one name (a tap names its pin).
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

struct OrdersOptions {
  std::string scene;
  double gap = 3;
  /// Runs at once; 0: one per core.
  unsigned jobs = 0;
  std::string assetsDir;
  /// Every shipped level instead of one scene: a line each (pins, the solution's pulls and win,
  /// the share of orders that win), and with `plotFile` their curve as a picture.
  bool all = false;
  std::string plotFile;
};

int runOrders(const OrdersOptions& options, std::ostream& out, std::ostream& err);
