// A zone that leads the player to a weapon once both are in it, in either order: a weapon (tag
// "Weapon") entering becomes the target, and the player walks to it when the player has come; the
// player entering walks to the target when one is known. An enemy (tag "Boss") entering sends the
// player at it, with the sword when armed. No stop: the pickup or the fight ends the walk.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class listener_player : public Behaviour {
 public:
  /// The weapon walked to: the last one that entered (or one set in the level).
  Ref<SceneObject> target;
  /// The player, once it entered the zone.
  Ref<SceneObject> player_on;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;
  bool lefRUn = false;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};
