// The marker's counterpart on objects a press would free; it does nothing, pressed or not.
#pragma once
#include "platform/behaviour.h"

class un_lock_move : public Behaviour {
 public:
  void onPointerDown() override {}
};
