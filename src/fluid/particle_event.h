// Rides on an emitted particle: when a gold or diamond particle lands on the ground, the player
// walks toward it (only the first landing since the last particle started orders a walk).
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class particle_event : public Behaviour {
 public:
  /// The player's root object (tag "Player").
  Ref<SceneObject> player;

  void start() override;
  void onCollisionEnter(Collision& collision) override;

  static void resetStatics();

 private:
  /// A walk toward a landed treasure particle has been ordered.
  static bool alReadly;
};
