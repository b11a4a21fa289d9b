/*
 * Builds every order in which a level's pins can be pulled and turns one into a timed tap script.
 * Orders hold indices and scripts hold names, so the caller maps one to the other through the list
 * scenePins returns.
 */
#include "pull_orders.h"

#include <algorithm>
#include <numeric>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "puzzle/drag_key.h"

std::vector<std::string> scenePins(Engine& engine) {
  std::vector<std::string> pins;
  for (SceneObject* o : engine.scene().allObjects())
    if (o->getComponent<DragKey>()) pins.push_back(o->name);
  return pins;
}

std::vector<std::vector<size_t>> allPullOrders(size_t pinCount) {
  // Seeded with the empty order, which is why the masks below start at 1.
  std::vector<std::vector<size_t>> orders{{}};
  // Every subset (by bit mask), every permutation of it; sorted afterwards into a stable order.
  for (size_t mask = 1; mask < (size_t{1} << pinCount); ++mask) {
    std::vector<size_t> subset;
    for (size_t i = 0; i < pinCount; ++i)
      if (mask & (size_t{1} << i)) subset.push_back(i);
    // The subset is filled in ascending order, its first permutation, so the loop meets each one
    // before next_permutation wraps and returns false.
    do orders.push_back(subset);
    while (std::next_permutation(subset.begin(), subset.end()));
  }
  std::stable_sort(orders.begin(), orders.end(), [](const auto& a, const auto& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  });
  return orders;
}

nlohmann::json pullScript(const std::vector<std::string>& pinsInOrder, double gap) {
  nlohmann::json actions = nlohmann::json::array();
  for (size_t i = 0; i < pinsInOrder.size(); ++i)
    actions.push_back({{"t", kFirstPullSeconds + gap * static_cast<double>(i)}, {"tap", pinsInOrder[i]}});
  return {{"actions", actions}};
}

double pullRunSeconds(size_t pinCount, double gap) {
  // Three pins at a gap of 3 give 0.5 + 6 + 12 = 18.5 seconds; the test for zero keeps the
  // unsigned subtraction from wrapping.
  return kFirstPullSeconds + gap * static_cast<double>(pinCount > 0 ? pinCount - 1 : 0) + kSecondsAfterLastPull;
}
