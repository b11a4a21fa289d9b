// Level 59: every entry of the player into this zone sends it (with the sword when armed) toward
// `target`, and it stops there with the plain stop, whatever it carries.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class find_weapon59 : public Behaviour {
 public:
  /// The marker to walk to, set in the level.
  Ref<SceneObject> target;
  /// The player has been stopped at the marker (true until the player enters).
  bool istop = true;
  /// The walk goes left.
  bool lefRUn = false;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
};
