/*
 * Reacts to three kinds of arrival, told apart by name, and chooses directions by comparing x
 * positions. Whether the sword still lies active and whether the player carries one decide who
 * moves. `target` and `readCheck` make the treasure and boss steps one-time, while the player's
 * step runs on every entry.
 */
#include "levels/listen_enemy_9.h"

#include <string>

#include "characters/PlayerManager.h"
#include "characters/player_queries.h"
#include "enemies/enemy_managers.h"
#include "enemies/enemy_scene_checks.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(listen_enemy_9, t) {
  t.field("target", &listen_enemy_9::target);
  t.field("boss1", &listen_enemy_9::boss1);
  t.field("weapon", &listen_enemy_9::weapon);
}
[[maybe_unused]] const bool kNeedsBoss = requireReference("listen_enemy_9", "boss1");
[[maybe_unused]] const bool kNeedsWeapon = requireReference("listen_enemy_9", "weapon");

void listen_enemy_9::start() { player = engine().findWithTag(names::kPlayerTag); }

void listen_enemy_9::onTriggerEnter(Collider& otherCollider) {
  SceneObject& other = otherCollider.gameObject();
  const std::string name = other.name;
  Player_Move* move = PlayerManager::player_move.get();
  WalkingEnemy* boss = Boss_Manager::Boss_Move.get();
  SceneObject* content = playerContent(player.get());
  const bool weaponLying = weapon && weapon->activeInHierarchy();

  // 1. The player came.
  if (name == names::kPlayerName && content) {
    const float px = content->position().x;
    if (weaponLying) {
      // With the player at 2 and the sword at 6, this moves left, away from it.
      if (move) px < weapon->position().x ? move->moveLeft() : move->moveRight();
    } else if (!engine().findWithTag(names::kHaveSwordTag) && boss1 && boss) {
      // The comparison is the same but the boss moves: player at 2, boss at 6, so left brings it
      // closer.
      px < boss1->position().x ? boss->moveLeft() : boss->moveRight();
    }
  }

  // 2. The first treasure particle.
  if (names::isTreasureParticleName(name) && !target) {
    // Stored even if nobody can move, so later particles are ignored while this one exists.
    target = &other;
    if (move && content && playerCarriesSword())
      content->position().x < other.position().x ? move->moveLeft_sword()
                                                 : move->moveRight_sword();
  }

  // 3. The boss came, once.
  if (name == names::kFirstBossName && !readCheck) {
    if (playerCarriesSword()) {
      if (move && content)
        content->position().x < other.position().x ? move->moveLeft_sword()
                                                   : move->moveRight_sword();
    } else if (weaponLying && boss1 && boss) {
      boss1->position().x < weapon->position().x ? boss->moveRight() : boss->moveLeft();
    }
    // Set whichever branch ran, even if neither moved anyone; a later entry of the boss does
    // nothing.
    readCheck = true;
  }
}
