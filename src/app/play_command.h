// `pinfall play SCENE [--actions FILE] [--data-dir DIR] [--assets DIR]`: the scene in the window;
// with a script, its input is fed in real time as a headless run would feed it, and a pointing
// hand shows where the pointer is. The game keeps a store of its own for the replay (a fresh
// temporary folder, removed at the end, unless --data-dir), so a replay starts as a fresh install
// does and never touches the player's progress.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

int runPlay(const std::vector<std::string>& args, std::ostream& err);
