// A marker on spike boards: it does nothing. The board kills through its tag "ban_chong_body"
// (the player's and the enemies' body rules decide).
#pragma once
#include "platform/behaviour.h"

class ban_chong_listen : public Behaviour {
 public:
  void start() override {}
  void update() override {}
};
