// `pinfall bench soak`: a long session's memory. One engine loads the menu and the levels in turn
// (menu, level_1, menu, level_2, …) as a player going in and out of levels would, and prints its
// resident memory after 10, 200 and 1,000 loads. Memory at 1,000 should be within 1 MB of 200.
// Then it drops the effect-only explosive onto the ground again and again and reports the most
// effect copies it kept alive at once, which must stay within their bound.
#pragma once
#include <string>
#include <vector>

/// Options: --loads N (default 1000), --ticks N per load (default 30), --keep-trace (the engine
/// keeps every trace event, as the window once did), --drops N (ground contacts of the effect-only
/// explosive, default 200). Exit status 0, 1 when the effect copies pass their bound, or 2 on bad
/// arguments or a scene that does not load.
int runSoakBench(const std::vector<std::string>& args);
