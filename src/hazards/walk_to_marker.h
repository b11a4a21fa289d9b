// Walking the player to a marker object, as the treasure and weapon scripts do it.
//
// The player's position is the x of its child "contentPlayer". The walk goes left when the player
// stands right of the marker, else right; the stop comes on the first frame the player reaches or
// passes the marker in the direction it walks. The armed form uses the sword animations while an
// active object tagged "Weapon_On_PLayer" exists.
#pragma once
#include "platform/scene_object.h"

enum class WalkForm {
  Plain,  ///< moveLeft / moveRight / stopMove
  Armed,  ///< the sword forms when the player carries a sword, else the plain ones
};

/// Sends the player toward the marker's x. Returns false, and starts nothing, when the player,
/// its "contentPlayer" child or the marker is missing; else sets `leftRun` to the direction.
bool walkPlayerToMarker(const SceneObject* player, const SceneObject* marker, WalkForm form,
                        bool& leftRun);

/// The per-frame stop test: stops the player and returns true once it has reached or passed the
/// marker in the direction `leftRun`. False while it still walks (or something is missing).
bool stopPlayerAtMarker(const SceneObject* player, const SceneObject* marker, WalkForm form,
                        bool leftRun);

/// The x the walking rules read for the player: that of its child "contentPlayer". False when
/// the player or the child is missing.
bool playerWalkX(const SceneObject* player, float& x);
