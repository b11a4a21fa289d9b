// A gold reference zone: each gold or diamond particle that enters sends the player walking away
// from the side of the reference point `target` (left when the player stands left of it).
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class move_to_gold : public Behaviour {
 public:
  /// The reference point, set in the level.
  Ref<SceneObject> target;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};
