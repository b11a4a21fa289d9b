// The main menu's coins and its progress line ("LEVEL 12/90").
#pragma once
#include "platform/behaviour.h"

class loadDataSceneMenu : public Behaviour {
 public:
  void start() override;
  void initScore();
  void initUnlockLevel();
};
