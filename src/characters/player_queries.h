// Small questions many rules ask about the player.
#pragma once
#include "platform/engine.h"
#include "platform/scene_object.h"

/// The player is armed exactly when an active object tagged "Weapon_On_PLayer" exists.
inline bool playerCarriesSword() {
  return Engine::current().findWithTag("Weapon_On_PLayer") != nullptr;
}

/// The player's child "contentPlayer", whose x is the player's position for facing and walking.
inline SceneObject* playerContent(const SceneObject* player) {
  return player ? player->findChild("contentPlayer", true) : nullptr;
}
