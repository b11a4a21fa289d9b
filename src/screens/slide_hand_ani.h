// The tutorial's hand: plays its "slide" animation.
#pragma once
#include "platform/behaviour.h"

class slide_hand_ani : public Behaviour {
 public:
  void start() override;
};
