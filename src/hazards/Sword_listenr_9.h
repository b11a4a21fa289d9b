// The sword lying in the first boss's level: the player who touches it holds it (the held sword
// shows on the player), and the boss who reaches it first takes it and gloats.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class Sword_listenr_9 : public Behaviour {
 public:
  /// The sword held by the player, inactive until the pickup.
  Ref<SceneObject> sword_player;

  void onTriggerEnter(Collider& other) override;
};
