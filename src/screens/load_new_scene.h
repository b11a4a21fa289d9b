// Buttons that lead to a fixed scene (a level of the level choice, the menu), and buttons that
// start or restart the current level at once, without the overlay.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "screens/LoadingOverlay.h"

class load_new_scene : public Behaviour, public LoadingOverlay {
 public:
  /// The destination scene: "level_" + a number, or "menu".
  std::string name_new_level;

  void LoadButton();
  void clickStartGame();
  void reLoadLevel();

  Sequence LoadScene();
};
