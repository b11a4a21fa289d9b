// A ground trigger of level 12: the player ("Player") stepping on it walks toward the boss.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class listner_ground_12 : public Behaviour {
 public:
  /// The boss walked toward.
  Ref<SceneObject> boss1;
  /// The player (tag "Player"), found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  /// The player walks left.
  bool lefRUn = false;
};
