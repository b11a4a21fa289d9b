// The treasure chest's landing sound: it thuds on pins, the ground and rock.
#pragma once
#include "platform/behaviour.h"

class collider_sound_treasure : public Behaviour {
 public:
  void onCollisionEnter(Collision& collision) override;
};
