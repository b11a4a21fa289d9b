// The main menu's buttons: start the game at the furthest level reached, the settings screen
// with its music and sound switches, the out-of-hearts screen, and rating the app.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "screens/LoadingOverlay.h"

class click_action : public Behaviour, public LoadingOverlay {
 public:
  /// Icons of the music and sound switches (objects with a UI image).
  Ref<SceneObject> music_status;
  Ref<SceneObject> sound_status;
  /// Switch images for on and off.
  std::string turn_on;
  std::string turn_off;
  /// The settings screen, and the panel inside it (animator boolean "isclose").
  Ref<SceneObject> canvasSetting;
  Ref<SceneObject> panelSeting;
  /// The out-of-hearts screen, and the panel inside it (same "isclose" boolean).
  Ref<SceneObject> heartCanvas;
  Ref<SceneObject> panelHeart;
  /// Set when the start button refills expired hearts.
  bool getAlready = false;

  void clickStartGame();
  void openSettingCanvas();
  void closeSettingCanvas();
  void openHeartCanvas();
  void closeHeartCanvas();
  void clickTurnMusic();
  void clickTurnSound();
  void clickRateApp();
  void initScore();

  Sequence waitClosePanelSetting();
  Sequence waitClosePanelheart();
  /// Fades the overlay in and loads "level_" + the unlocked level.
  Sequence LoadScene();

 private:
  /// Click cue, overlay, and the unlocked level (step 1 of the start button).
  void startUnlockedLevel(bool click);
};
