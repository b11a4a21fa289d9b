// The win and fail panels of a level. Shown by the outcome sequences, they write the level name
// and hearts, switch the fail panel to its no-hearts form with the refill countdown, offer the
// rate dialog on some levels, and handle next level, replay and the dialog's answers.
#pragma once
#include "platform/behaviour.h"
#include "screens/LoadingOverlay.h"

class UIText;

class win_fail_click : public Behaviour, public LoadingOverlay {
 public:
  /// Hearts read when the panel appears (after a fail has taken its heart).
  int numberLife = 0;
  /// The countdown text (tag "text_time_count_down"), when the panel has one.
  Ref<UIText> count_down;
  /// The rate dialog, inactive until offered.
  Ref<SceneObject> rateDiaglog;
  /// The countdown has refilled the hearts once.
  bool getAlready = false;
  /// A replay load has been started.
  bool isRealyClick = false;
  /// Next-level presses since the last full-screen advertisement, for the whole run.
  static int count_ad;

  void start() override;
  void update() override;

  void load_next_level();
  void reLoadLevel();
  void clickRateApp();
  void rateLater();
  void loadHeart() {}
  /// The full-screen advertisement shown by next level was closed.
  void HandleOnAdClosed();

  /// The fail panel's countdown check and display.
  void getTimeCountDown();
  /// Starts the heart countdown unless one is recorded.
  void setTimeCountToPrefest();
  void initLifeNumber();
  static void initNameLevel();

  Sequence LoadScene(std::string name);
  Sequence LoadSceneFaster(std::string name);

 private:
  /// Lava background off, click, overlay, and the next level (or "menu" after the last).
  void goToNextLevel();
};
