#include "levels/player_zone_walker.h"

#include "core/names.h"
#include "enemies/enemy_managers.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {

using K = PlayerZoneKind;

K walkOnce() {
  K k;
  k.once = true;
  k.stops = true;
  return k;
}
K findsEnemy(K::Enemy enemy, WalkForm stopForm) {
  K k;
  k.walk = WalkForm::Armed;
  k.enemy = enemy;
  k.stops = true;
  k.stopForm = stopForm;
  return k;
}
K walkArmed() {
  K k;
  k.walk = WalkForm::Armed;
  return k;
}

const FamilyRow<K> kZones[] = {
    {"listener_player_ground", walkOnce()},
    {"lisnter_player_27", walkOnce()},
    // The boss's zone stops the player plainly even when armed; the goblin's keeps the sword.
    {"find_boss", findsEnemy(K::Enemy::BossTowardPlayerRoot, WalkForm::Plain)},
    {"find_boss59", findsEnemy(K::Enemy::GoblinTowardPlayer, WalkForm::Armed)},
    // No stop: what waits at the marker ends the walk.
    {"listern_player_46", walkArmed()},
};

[[maybe_unused]] const bool kNeedsTarget = [] {
  for (const auto& row : kZones) requireReference(row.name, "target");
  return true;
}();

}  // namespace

REGISTER_FAMILY(PlayerZoneWalker, kZones, t) { t.field(FIELD(target)); }

void PlayerZoneWalker::start() {
  // The zones that are entered again and again arm their stop only with an entry.
  istop = !m_kind.once;
  player = engine().findWithTag(names::kPlayerTag);
  boss = engine().findWithTag(names::kBossTag);
}

void PlayerZoneWalker::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != names::kPlayerTag) return;
  if (m_kind.once) {
    if (start_move) return;
    start_move = true;
  } else {
    istop = false;
  }
  walkPlayerToMarker(player.get(), target.get(), m_kind.walk, lefRUn);
  sendEnemy();
}

void PlayerZoneWalker::sendEnemy() {
  if (m_kind.enemy == K::Enemy::None || !boss || !player) return;
  float reference = 0;
  WalkingEnemy* enemy = nullptr;
  if (m_kind.enemy == K::Enemy::BossTowardPlayerRoot) {
    // This zone reads the player object itself, not its "contentPlayer".
    reference = player->position().x;
    enemy = Boss_Manager::Boss_Move.get();
  } else {
    if (!playerWalkX(player.get(), reference)) return;
    enemy = Boss_Manager_Golbin::Boss_Move.get();
  }
  if (!enemy) return;
  if (boss->position().x > reference)
    enemy->moveLeft();
  else
    enemy->moveRight();
}

void PlayerZoneWalker::update() {
  if (!m_kind.stops || istop || !target) return;
  if (m_kind.once && !start_move) return;
  if (stopPlayerAtMarker(player.get(), target.get(), m_kind.stopForm, lefRUn)) istop = true;
}
