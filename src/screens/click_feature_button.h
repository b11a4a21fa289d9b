// The in-level toolbar: restart the level (with a full-screen advertisement every fourth time),
// go back to the menu, and skip to the next level for 500 coins.
#pragma once
#include "platform/behaviour.h"
#include "screens/LoadingOverlay.h"

class click_feature_button : public Behaviour, public LoadingOverlay {
 public:
  /// A restart or skip load has been started; later restart and skip presses do nothing.
  bool isRealyClick = false;
  /// Restart presses since the last full-screen advertisement, for the whole run.
  static int count_ad;

  void reLoadLevel();
  void LoadMenuScene();
  void loadSkipLevel();
  /// The full-screen advertisement shown by restart was closed.
  void HandleOnAdClosed();

  Sequence LoadScene(std::string name);
  Sequence LoadSceneFaster(std::string name);

 private:
  void restartLevel();
};
