// Checks that `pinfall validate` runs besides the scene and template loader.
#pragma once
#include <functional>
#include <string>
#include <vector>

/// Extra checkers (art, sounds …): each returns every error it finds, one line each, naming the
/// file. Register from a static initialiser:
///   static const bool registered = (extraValidators().push_back(&validateArt), true);
/// Each runs with the assets directory of the engine that `pinfall validate` made current.
std::vector<std::function<std::vector<std::string>()>>& extraValidators();
