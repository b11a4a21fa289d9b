/*
 * On each entry of the player, compares its content child's x with the boss's and starts a plain
 * walk, without the sword forms.
 */
#include "levels/listner_ground_12.h"

#include "characters/PlayerManager.h"
#include "characters/player_queries.h"
#include "core/names.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(listner_ground_12, t) { t.field("boss1", &listner_ground_12::boss1); }
[[maybe_unused]] const bool kNeedsBoss = requireReference("listner_ground_12", "boss1");

void listner_ground_12::start() { player = engine().findWithTag(names::kPlayerTag); }

void listner_ground_12::onTriggerEnter(Collider& other) {
  if (other.gameObject().name != names::kPlayerName) return;
  Player_Move* move = PlayerManager::player_move.get();
  SceneObject* content = playerContent(player.get());
  // If one is missing, this entry does nothing, and a later one can still start the walk.
  if (!move || !content || !boss1) return;
  // Player at 7 and boss at 2 give true, so left.
  lefRUn = content->position().x > boss1->position().x;
  lefRUn ? move->moveLeft() : move->moveRight();
}
