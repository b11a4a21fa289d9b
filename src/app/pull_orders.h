// Pull orders: the ways a player can pull a level's pins, one pull each, and the action script
// of each. `pinfall orders` tries them all; the level tests try a fixed few.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Engine;

/// Seconds into a run at which the first pull of an order comes.
constexpr double kFirstPullSeconds = 0.5;
/// Default seconds between two pulls.
constexpr double kDefaultPullGap = 3;
/// A run of an order lasts until this long after the last pull of the longest order (a walk to a
/// gold zone takes some 11 s).
constexpr double kSecondsAfterLastPull = 12;
/// More pins than this make too many orders to try (8 pins: 109 601 runs).
constexpr size_t kMaxOrderPins = 7;

/// The names of the scene's pins (objects carrying a pin behaviour), in scene order.
std::vector<std::string> scenePins(Engine& engine);

/// Every order of pulling every subset of `pinCount` pins, one pull each, as lists of pin
/// indices: the empty order first, then by length, each length in lexicographic order.
std::vector<std::vector<size_t>> allPullOrders(size_t pinCount);

/// The action script that taps the named pins in order, `gap` seconds apart.
nlohmann::json pullScript(const std::vector<std::string>& pinsInOrder, double gap);

/// Seconds a run of any order of `pinCount` pins lasts.
double pullRunSeconds(size_t pinCount, double gap);
