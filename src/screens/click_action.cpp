/*
 * Answers the main menu's presses. The start button looks at the lives first and at HeartCountdown
 * second, then either loads the unlocked level behind the overlay or shows the out-of-hearts
 * screen. Closing a panel raises its isclose flag and starts a timed sequence that lowers it
 * again, so the panel can reopen. The music and sound buttons read the current state, set the
 * icon, and flip the setting last.
 */
#include "screens/click_action.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/GameManagerTarvex.h"
#include "core/HeartCountdown.h"
#include "core/hud.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"
#include "screens/StorePage.h"
#include "screens/screen_helpers.h"

REGISTER_TYPE(click_action, t) {
  t.field(FIELD(music_status));
  t.field(FIELD(sound_status));
  t.field(FIELD(turn_on));
  t.field(FIELD(turn_off));
  t.field(FIELD(canvasSetting));
  t.field(FIELD(panelSeting));
  t.field(FIELD(heartCanvas));
  t.field(FIELD(panelHeart));
  t.field(FIELD(loadingBg));
  t.method(METHOD(clickStartGame));
  t.method(METHOD(openSettingCanvas));
  t.method(METHOD(closeSettingCanvas));
  t.method(METHOD(openHeartCanvas));
  t.method(METHOD(closeHeartCanvas));
  t.method(METHOD(clickTurnMusic));
  t.method(METHOD(clickTurnSound));
  t.method(METHOD(clickRateApp));
  t.method(METHOD(initScore));
}

namespace {
/// The menu's fade: 3 hundredths of opacity per step.
constexpr int kFadeStep = 3;
constexpr float kFadeWait = 0.002f;
/// Length of the panels' closing animation.
constexpr float kPanelCloseSeconds = 0.2f;

// A missing panel, or one without an Animator, is passed over, so callers need no check of their
// own.
void setClosing(SceneObject* panel, bool closing) {
  if (!panel) return;
  if (auto* animator = panel->getComponent<Animator>()) animator->setBool("isclose", closing);
}
}  // namespace

// Pass click as false when the caller has already played the cue, or it sounds twice.
void click_action::startUnlockedLevel(bool click) {
  if (click) screens::playClick();
  showLoadingOverlay();
  startSequence(LoadScene());
}

void click_action::clickStartGame() {
  if (GameManagerTarvex::getNumberLife() >= 1) {
    startUnlockedLevel(true);
    return;
  }
  if (HeartCountdown::isRecorded()) {
    // Time is still left, so no level is loaded. openHeartCanvas plays the click itself, which is
    // why none is played here.
    if (HeartCountdown::remaining() > 0) {
      openHeartCanvas();
      return;
    }
    screens::playClick();
    // win_fail_click starts a countdown only when none is recorded, so an expired record left in
    // place would keep the next one from starting.
    HeartCountdown::clear();
    HeartCountdown::refill(3);
    getAlready = true;
    startUnlockedLevel(false);
    return;
  }
  // No lives and no countdown on record: there is nothing to wait for, so the hearts are refilled
  // at once.
  screens::playClick();
  HeartCountdown::refill(3);
  startUnlockedLevel(false);
}

Sequence click_action::LoadScene() {
  return fadeAndLoad(*this, levelSceneName(GameManagerTarvex::getUnclockLevel()), kFadeStep,
                     kFadeWait, true);
}

void click_action::openSettingCanvas() {
  screens::playClick();
  screens::setActive(canvasSetting.get(), true);
  initScore();
}

void click_action::closeSettingCanvas() {
  screens::playClick();
  setClosing(panelSeting.get(), true);
  startSequence(waitClosePanelSetting());
}

Sequence click_action::waitClosePanelSetting() {
  co_await wait(kPanelCloseSeconds);
  screens::setActive(canvasSetting.get(), false);
  // The panel opens fresh next time, as an animator does when its object is hidden.
  setClosing(panelSeting.get(), false);
}

void click_action::openHeartCanvas() {
  screens::playClick();
  screens::setActive(heartCanvas.get(), true);
}

void click_action::closeHeartCanvas() {
  screens::playClick();
  setClosing(panelHeart.get(), true);
  startSequence(waitClosePanelheart());
  screens::setActive(heartCanvas.get(), false);
}

Sequence click_action::waitClosePanelheart() {
  co_await wait(kPanelCloseSeconds);
  // The out-of-hearts screen is already hidden; its panel is made ready for the next opening.
  // (The settings screen is left alone: it may have been opened in the meantime.)
  setClosing(panelHeart.get(), false);
}

void click_action::clickTurnMusic() {
  SoundManagerTarvexGame& sound = screens::sound();
  const bool wasOn = sound.isPlayingMusicBackground();
  // wasOn is the state before the flip, so the icon picked is for the state to come: music that
  // was on gets turn_off.
  screens::setImageSprite(music_status.get(), wasOn ? turn_off : turn_on);
  sound.playSoundClick();
  sound.changeStatusMusicBackground();
}

void click_action::clickTurnSound() {
  SoundManagerTarvexGame& sound = screens::sound();
  const bool wasOn = sound.isPlaySoundEffect();
  screens::setImageSprite(sound_status.get(), wasOn ? turn_off : turn_on);
  // The click comes before the flip, so playSoundClick runs while the old setting still holds.
  sound.playSoundClick();
  sound.changeStatusSoundEffect();
}

void click_action::clickRateApp() {
  screens::playClick();
  store_page::open();
}

void click_action::initScore() { hud::writeCoins(); }
