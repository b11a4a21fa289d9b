/*
 * Start writes the coins and looks up the countdown text; update then checks HeartCountdown each
 * frame until a level load begins. Without a countdown text update does nothing, so the automatic
 * load depends on that text being found.
 */
#include "screens/load_heart_canvas.h"

#include "core/GameManagerTarvex.h"
#include "core/HeartCountdown.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"
#include "screens/screen_helpers.h"

REGISTER_TYPE(load_heart_canvas, t) {
  t.field(FIELD(loadingBg));
  t.method(METHOD(initScore));
}

namespace {
constexpr const char* kCountDownTag = "text_time_count_down";
/// The slowest fade: one hundredth per step.
constexpr int kFadeStep = 1;
constexpr float kFadeWait = 0.015f;
}  // namespace

void load_heart_canvas::start() {
  initScore();
  if (SceneObject* text = engine().findWithTag(kCountDownTag)) count_down = text->getComponent<UIText>();
}

void load_heart_canvas::update() {
  if (count_down && !getAlready) getTimeCountDown();
}

void load_heart_canvas::initScore() { hud::writeCoins(); }

void load_heart_canvas::getTimeCountDown() {
  if (getAlready) return;
  // With no record there is no time to wait for, so the level loads without a refill here.
  if (!HeartCountdown::isRecorded()) {
    screens::playClick();
    loadCurrentLevel();
    return;
  }
  const int64_t left = HeartCountdown::remaining();
  if (left <= 0) {
    HeartCountdown::clear();
    HeartCountdown::refill(3);
    loadCurrentLevel();
    return;
  }
  if (UIText* text = count_down.get()) text->text = "Get +3 Heart in " + HeartCountdown::format(left);
}

void load_heart_canvas::loadCurrentLevel() {
  showLoadingOverlay();
  // Set before the next update, this stops the check from starting another load on each frame of
  // the fade.
  getAlready = true;
  startSequence(LoadScene());
}

Sequence load_heart_canvas::LoadScene() {
  return fadeAndLoad(*this, levelSceneName(GameManagerTarvex::getCurrentLevel()), kFadeStep, kFadeWait);
}
