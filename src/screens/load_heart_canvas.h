// The out-of-hearts screen: the coins and the refill countdown; when the countdown has run out it
// refills the hearts and loads the last level played by itself.
#pragma once
#include "platform/behaviour.h"
#include "screens/LoadingOverlay.h"

class UIText;

class load_heart_canvas : public Behaviour, public LoadingOverlay {
 public:
  /// The countdown text (tag "text_time_count_down"), when the screen has one.
  Ref<UIText> count_down;
  /// The screen has started its level load (it acts once).
  bool getAlready = false;

  void start() override;
  void update() override;

  void initScore();
  /// The out-of-hearts check and display.
  void getTimeCountDown();

  /// Fades the overlay in and loads "level_" + the current level.
  Sequence LoadScene();

 private:
  void loadCurrentLevel();
};
