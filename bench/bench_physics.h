// The physics benchmark: the engine's tick against raw Box2D on the same bodies, a scene's load
// time against parsing its JSON alone, and peak memory. It prints figures; it passes no judgement.
#pragma once
#include <string>
#include <vector>

/// `pinfall bench physics [--ticks N] [--counts 250,1000,2000]`. Returns 0, or 2 on bad arguments.
int runPhysicsBench(const std::vector<std::string>& args);
