// Level 58: when the treasure chest lands in this zone, the player walks to the marker (with the
// sword animations when armed). No stop here; every chest contact repeats the command.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class lisent_treasure_58 : public Behaviour {
 public:
  /// The marker to walk to, set in the level.
  Ref<SceneObject> target;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};
