// The goal banner of a level: most levels keep the scene's default goal; the girl-rescue and the
// goblin-hunt levels write their own icon and text.
#pragma once
#include <string>

#include "platform/behaviour.h"

class loadCustomLevel : public Behaviour {
 public:
  /// Sprite of the goal icon for a custom goal.
  std::string icon_title;

  void start() override;
  void saveTheGirl();
  void collectWeapon();

 private:
  void setBanner(const std::string& text);
};
