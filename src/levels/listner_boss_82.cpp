/*
 * Maps the tag of what enters to an enemy class and sends that class's published enemy walking.
 * Both cases share one direction rule, fed by the two objects found at start.
 */
#include "levels/listner_boss_82.h"

#include "core/names.h"
#include "enemies/enemy_managers.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {
/// The goblin of `cls` walks from the x of `boss` toward the player.
void sendTowardPlayer(EnemyClass cls, const SceneObject& boss, const SceneObject* player) {
  float px = 0;
  WalkingEnemy* goblin = publishedEnemy(cls);
  if (!goblin || !playerWalkX(player, px)) return;
  // With `boss` at 9 and the player at 4 the goblin goes left, wherever it stands itself; equal x
  // gives right.
  boss.position().x > px ? goblin->moveLeft() : goblin->moveRight();
}
}  // namespace

REGISTER_TYPE(listner_boss_82, t) { (void)t; }

void listner_boss_82::start() {
  player = engine().findWithTag(names::kPlayerTag);
  boss = engine().findWithTag(names::kBossTag);
}

void listner_boss_82::onTriggerEnter(Collider& other) {
  const SceneObject& o = other.gameObject();
  if (o.tag == names::kBoss3Tag && boss) sendTowardPlayer(EnemyClass::Goblin3, *boss, player.get());
  if (o.tag == names::kPlayerTag && boss) sendTowardPlayer(EnemyClass::Goblin, *boss, player.get());
}
