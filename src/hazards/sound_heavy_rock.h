// A heavy rock's impact sound: it booms on pins, the ground, rock and enemy heads (an enemy head
// that is a trigger booms once more through the trigger contact).
#pragma once
#include "platform/behaviour.h"

class sound_heavy_rock : public Behaviour {
 public:
  void onCollisionEnter(Collision& collision) override;
  void onTriggerEnter(Collider& other) override;
};
