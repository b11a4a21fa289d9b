#include "screens/win_fail_click.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/GameManagerTarvex.h"
#include "core/HeartCountdown.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/store.h"
#include "platform/type_registry.h"
#include "screens/FullScreenAd.h"
#include "screens/StorePage.h"
#include "screens/screen_helpers.h"

int win_fail_click::count_ad = 0;

REGISTER_TYPE(win_fail_click, t) {
  t.field(FIELD(rateDiaglog));
  t.field(FIELD(loadingBg));
  t.method(METHOD(load_next_level));
  t.method(METHOD(reLoadLevel));
  t.method(METHOD(clickRateApp));
  t.method(METHOD(rateLater));
  t.method(METHOD(loadHeart));
  t.method(METHOD(HandleOnAdClosed));
}
REGISTER_STATIC_RESET([] { win_fail_click::count_ad = 0; });

namespace {
constexpr const char* kCountDownTag = "text_time_count_down";
/// Persistent: 1 once the player has opened the store page from the rate dialog.
constexpr const char* kRateKey = "rate";
/// The rate dialog is offered from this level on, on every multiple of kRateEvery.
constexpr int kRateFirstLevel = 5;
constexpr int kRateEvery = 8;
/// The next-level press that asks for a full-screen advertisement (the third).
constexpr int kAdAfterPresses = 2;
/// Fades: next level (4 per step), replay (2 per step, shorter waits).
constexpr int kNextStep = 4;
constexpr float kNextWait = 0.002f;
constexpr int kReplayStep = 2;
constexpr float kReplayWait = 0.0002f;
}  // namespace

void win_fail_click::initNameLevel() { hud::writeLevelName(); }

void win_fail_click::initLifeNumber() {
  hud::paintHearts(GameManagerTarvex::getNumberLife(), hud::kPanelHeartGrey, true);
}

void win_fail_click::start() {
  initNameLevel();
  initLifeNumber();
  numberLife = GameManagerTarvex::getNumberLife();

  SceneObject& panel = gameObject();
  SceneObject* countDownObject = engine().findWithTag(kCountDownTag);
  if (numberLife <= 0) {
    if (countDownObject) {
      count_down = countDownObject->getComponent<UIText>();
      screens::setActive(screens::findInTree(panel, "get_heart"), true);
      screens::setActive(screens::findInTree(panel, "watch"), false);
      screens::setActive(screens::findInTree(panel, "replay"), false);
      setTimeCountToPrefest();
    }
  } else {
    screens::setActive(screens::findInTree(panel, "get_heart"), false);
    if (countDownObject) {
      count_down = countDownObject->getComponent<UIText>();
      countDownObject->setActive(false);
    }
  }

  const int level = GameManagerTarvex::getCurrentLevel();
  if (engine().store().getInt(kRateKey, 0) == 0 && level >= kRateFirstLevel && level % kRateEvery == 0)
    screens::setActive(rateDiaglog.get(), true);
}

void win_fail_click::update() {
  // "No hearts" as the start step reads it: a stored count below zero (a damaged store) counts
  // down too, instead of leaving the no-hearts form without a countdown or a replay button.
  if (numberLife <= 0 && count_down) getTimeCountDown();
}

void win_fail_click::setTimeCountToPrefest() {
  if (!HeartCountdown::isRecorded()) HeartCountdown::start();
}

void win_fail_click::getTimeCountDown() {
  if (getAlready) return;
  // A heart video may have cleared the record and be loading the level already.
  if (!HeartCountdown::isRecorded()) return;
  const int64_t left = HeartCountdown::remaining();
  if (left <= 0) {
    HeartCountdown::clear();
    numberLife = HeartCountdown::refill(3);
    getAlready = true;
    reLoadLevel();
    return;
  }
  if (UIText* text = count_down.get()) text->text = "Get +3 heart in " + HeartCountdown::format(left);
}

void win_fail_click::load_next_level() {
  count_ad += 1;
  if (count_ad > kAdAfterPresses) {
    if (full_screen_ad::show(*this, [this] { HandleOnAdClosed(); })) {
      count_ad = 0;
      return;
    }
  }
  goToNextLevel();
}

void win_fail_click::HandleOnAdClosed() {
  full_screen_ad::resetAndLoadAgain();
  goToNextLevel();
}

void win_fail_click::goToNextLevel() {
  screens::sound().stopLava_Background();
  screens::playClick();
  showLoadingOverlay();
  const int next = GameManagerTarvex::getCurrentLevel() + 1;
  startSequence(LoadScene(next > GameManagerTarvex::TOTAL_LEVEL ? kMenuScene : levelSceneName(next)));
}

void win_fail_click::reLoadLevel() {
  if (isRealyClick) return;
  isRealyClick = true;
  screens::sound().stopLava_Background();
  screens::playClick();
  showLoadingOverlay();
  startSequence(LoadSceneFaster(levelSceneName(GameManagerTarvex::getCurrentLevel())));
}

void win_fail_click::clickRateApp() {
  screens::playClick();
  store_page::open();
  screens::setActive(rateDiaglog.get(), false);
  engine().store().setInt(kRateKey, 1);
  engine().store().save();
}

void win_fail_click::rateLater() {
  screens::playClick();
  screens::setActive(rateDiaglog.get(), false);
}

Sequence win_fail_click::LoadScene(std::string name) {
  return fadeAndLoad(*this, std::move(name), kNextStep, kNextWait);
}

Sequence win_fail_click::LoadSceneFaster(std::string name) {
  return fadeAndLoad(*this, std::move(name), kReplayStep, kReplayWait);
}
