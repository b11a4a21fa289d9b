// A spike board's landing sound: the treasure's falling cue on the ground (named exactly
// "ground") and on pins.
#pragma once
#include "platform/behaviour.h"

class ban_chong_listener : public Behaviour {
 public:
  void onCollisionEnter(Collision& collision) override;
};
