// Asks for a fixed 640 × 480 full-screen resolution when its scene starts.
#pragma once
#include "platform/behaviour.h"

class setScreenResuliton : public Behaviour {
 public:
  void start() override;
};
