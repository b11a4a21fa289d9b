// A weapon's clang: it rings when it strikes a pin, the ground or rock.
#pragma once
#include "platform/behaviour.h"

class sound_weapon : public Behaviour {
 public:
  void onCollisionEnter(Collision& collision) override;
};
