/*
 * Settles which Player_Move to publish at start: an assigned mover wins over the component found
 * on the same object.
 */
#include "characters/PlayerManager.h"

#include "platform/type_registry.h"

Ref<Player_Move> PlayerManager::player_move;

REGISTER_TYPE(PlayerManager, t) { t.field(FIELD(mover)); }
REGISTER_STATIC_RESET(&PlayerManager::resetStatics);

void PlayerManager::resetStatics() { player_move.reset(); }

void PlayerManager::start() {
  if (!mover) mover = gameObject().getComponent<Player_Move>();
  player_move = mover;
}
