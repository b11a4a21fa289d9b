// Small questions many rules ask about the player.
#pragma once
#include "characters/Player_Move.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

/// The player is armed exactly when an active object tagged "Weapon_On_PLayer" exists.
inline bool playerCarriesSword() {
  return Engine::current().findWithTag(names::kSwordOnPlayerTag) != nullptr;
}

/// The player's child "contentPlayer", whose x is the player's position for facing and walking.
inline SceneObject* playerContent(const SceneObject* player) {
  return player ? player->findChild(names::kPlayerContent, true) : nullptr;
}

/// Sends the player walking left or right, in the sword forms while it carries a sword.
inline void walkPlayer(Player_Move& move, bool left) {
  const bool sword = playerCarriesSword();
  if (left)
    sword ? move.moveLeft_sword() : move.moveLeft();
  else
    sword ? move.moveRight_sword() : move.moveRight();
}
