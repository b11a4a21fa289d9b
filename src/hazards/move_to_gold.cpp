#include "hazards/move_to_gold.h"

#include "characters/PlayerManager.h"
#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(move_to_gold, t) { t.field(FIELD(target)); }

void move_to_gold::start() { player = engine().findWithTag(names::kPlayerTag); }

void move_to_gold::onTriggerEnter(Collider& other) {
  if (!names::isTreasureParticleName(other.gameObject().name)) return;
  float px = 0;
  if (!target || !playerWalkX(player.get(), px)) return;
  Player_Move* move = PlayerManager::player_move.get();
  if (!move) return;
  // Away from the reference: standing exactly on it counts as its right side.
  if (px < target->position().x)
    move->moveLeft();
  else
    move->moveRight();
}
