/*
 * Compares the x of the player's content child with the girl's on contact, then gives one walk
 * command; Player_Move keeps walking by itself afterwards.
 */
#include "characters/ground_gril_stringer.h"

#include "characters/PlayerManager.h"
#include "characters/player_queries.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(ground_gril_stringer, t) {
  (void)t;  // both objects are found by tag
}

void ground_gril_stringer::start() {
  player = engine().findWithTag(names::kPlayerTag);
  girl = engine().findWithTag(names::kGirlTag);
}

void ground_gril_stringer::onTriggerEnter(Collider& other) {
  if (other.gameObject().name != names::kPlayerName) return;
  Player_Move* move = PlayerManager::player_move.get();
  SceneObject* content = playerContent(player.get());
  if (!move || !content || !girl) return;
  // A player at x 3 with the girl at x 1 walks left; equal positions count as right.
  if (content->position().x > girl->position().x)
    move->moveLeft();
  else
    move->moveRight();
}
