// A zone of level 41: the player entering it walks, with the sword when armed, to `target`; once
// the player has come, every enemy (tag "Boss") that enters becomes the new target and the
// player turns to walk at it. An enemy entering before the player is ignored. No stop test: the
// fights end the walks.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class find_boss41 : public Behaviour {
 public:
  /// The marker walked to first; replaced by each enemy that enters after the player.
  Ref<SceneObject> target;
  /// The player, once it entered the zone.
  Ref<SceneObject> player_come;
  /// The player (tag "Player"), found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  /// The player walks left.
  bool lefRUn = false;
};
