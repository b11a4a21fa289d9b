#include "hazards/move_to_weapon.h"

#include "core/names.h"
#include "enemies/enemy_managers.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(move_to_weapon, t) {
  t.field(FIELD(target));
  t.field(FIELD(start_move));
}

void move_to_weapon::start() {
  player = engine().findWithTag(names::kPlayerTag);
  boss = engine().findWithTag(names::kBossTag);
}

void move_to_weapon::onTriggerEnter(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  if (tag == names::kBossTag) sendBoss();
  if (tag == names::kPlayerTag) sendPlayer();
}

void move_to_weapon::sendBoss() {
  start_move = true;
  // An empty target, or the boss itself (the player's entry filled it): the boss goes for the
  // player.
  if (!target || target.get() == boss.get()) target = player;
  WalkingEnemy* enemy = Boss_Manager::Boss_Move.get();
  if (!enemy || !boss || !target) return;
  boss->position().x > target->position().x ? enemy->moveLeft() : enemy->moveRight();
}

void move_to_weapon::sendPlayer() {
  // Likewise the player goes for the boss rather than walk toward itself.
  if (!target || target.get() == player.get()) target = boss;
  start_move = true;
  bool leftRun = false;
  walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, leftRun);
}
