/*
 * Steers an enemy between two markers by comparing its x with the marker ahead, flipping the
 * direction there and sending the walk request to the published controller. The class's stop flag,
 * shared with that controller, is lowered in start and read before each frame's request.
 */
#include "enemies/enemy_patrol.h"

#include <string>

#include "enemies/enemy_managers.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace {

using P = PatrolClass;
using E = EnemyClass;

const FamilyRow<PatrolRow> kPatrols[] = {
    {"auto_move_goblin", {P::Goblin, E::Goblin, true, false, false}},
    {"auto_move_goblin2", {P::Goblin2, E::Goblin2, true, false, false}},
    {"auto_move_goblin3", {P::Goblin3, E::Goblin3, true, true, false}},
    {"auto_move_goblin4", {P::Goblin4, E::Goblin4, true, true, false}},
    {"auto_move_throw", {P::Throw, E::Throw, false, false, false}},
    {"auto_move_throw2", {P::Throw2, E::Throw2, false, true, false}},
    {"auto_run_spider", {P::Spider, E::Spider, true, false, true}},
};

}  // namespace

REGISTER_FAMILY(EnemyPatrol, kPatrols, t) {
  t.field(FIELD(point_left));
  t.field(FIELD(point_right));
  t.field(FIELD(start_move_left));
}
[[maybe_unused]] const bool kNeedsMarkers = [] {
  // Without both markers update does nothing, so a walk begun in start would never turn.
  for (const auto& row : kPatrols) {
    requireReference(row.name, "point_left");
    requireReference(row.name, "point_right");
  }
  return true;
}();

void EnemyPatrol::start() {
  // The flag is static and may still be raised from an earlier level, which would silence update.
  patrolStopFlag(m_row.patrol) = false;
  if (m_row.logsStart) debugLog("xxStart");
  if (m_row.walksAtStart) requestWalk();
}

void EnemyPatrol::requestWalk() {
  WalkingEnemy* enemy = publishedEnemy(m_row.enemy);
  if (!enemy) return;
  start_move_left ? enemy->moveLeft() : enemy->moveRight();
}

void EnemyPatrol::update() {
  if (patrolStopFlag(m_row.patrol) || !point_left || !point_right) return;
  const float x = gameObject().position().x;
  if (m_row.logsEveryFrame)
    frameDebugLog("xx" + std::to_string(x) + ":" + std::to_string(point_left->position().x));
  // Only the marker ahead is tested. With markers at -3 and 3, an enemy walking left turns at x =
  // -3.02 and is sent right in the same frame; the left marker is then not tested again until it
  // has turned at 3.
  if (start_move_left) {
    if (x <= point_left->position().x) start_move_left = false;
  } else {
    if (x >= point_right->position().x) start_move_left = true;
  }
  requestWalk();
}
