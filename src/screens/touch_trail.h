// The finger trail: an effect that follows a moving finger and stays put when it rests or lifts.
#pragma once
#include "platform/behaviour.h"

class touch_trail : public Behaviour {
 public:
  /// The trail effect object.
  Ref<SceneObject> trail;

  void update() override;
};
