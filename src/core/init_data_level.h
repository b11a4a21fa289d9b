// The level bootstrap: every level scene has one. It records the scene as the current level,
// lets an expired heart countdown give back a heart and fills the heads-up display.
#pragma once
#include <string>

#include "platform/behaviour.h"

class init_data_level : public Behaviour {
 public:
  /// This level's number, 1 to 90. Left at 0, it is read from the scene name ("level_8" → 8),
  /// so the shared level frame needs no per-level setting.
  int level = 0;

  /// Starts before every other behaviour of the scene: the goal banner and the tutorial read
  /// the current level in their own start steps.
  int executionOrder() const override { return -1000; }

  void start() override;

  /// Coin texts from the store (the win sequence calls it again after paying the win).
  void initScore();
  /// An expired heart countdown is cleared and gives back one heart.
  void checkInitTimeCount();
  /// Level name texts from the current level.
  static void initNameLevel();
  /// The three heart icons of the display from the stored hearts.
  void initLifeNumber();

  /// The number in a level scene's name, or 0 when the name is not "level_" + a number.
  static int levelFromSceneName(const std::string& sceneName);
};
