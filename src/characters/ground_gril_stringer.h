// A ground trigger of rescue levels: the player stepping on it is sent walking toward the girl.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class ground_gril_stringer : public Behaviour {
 public:
  /// Found in the start step by their tags "Player" and "Girl".
  Ref<SceneObject> player;
  Ref<SceneObject> girl;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};
