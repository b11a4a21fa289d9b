// Level name and coins for a scene that shows them without being a level's bootstrap.
#pragma once
#include "platform/behaviour.h"

class load_data_scene : public Behaviour {
 public:
  void start() override;
  void initScore();
  static void initNameLevel();
};
