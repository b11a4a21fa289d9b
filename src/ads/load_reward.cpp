#include "ads/load_reward.h"

#include <exception>

#include "ads/ad_requests.h"
#include "audio/SoundManagerTarvexGame.h"
#include "core/GameManagerTarvex.h"
#include "core/HeartCountdown.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

std::shared_ptr<RewardedAd> load_reward::rewardedAd;
int load_reward::type_show = 0;
bool load_reward::updateBoxnousCoin = false;

REGISTER_TYPE(load_reward, t) {
  t.field(FIELD(loadingBg));
  t.method(METHOD(UserChoseToWatchAd_SKIP_LEVEL));
  t.method(METHOD(UserChoseToWatchAd_x2_COIN));
  t.method(METHOD(UserChoseToWatchAd_GET_HEART));
}

namespace {

/// The notice given when the video is still loading, as the player reads it.
constexpr const char* kVideoNotReady = "Video not avaiable!";
/// The notice template under assets/templates.
const char* const kToastTemplate = codeTemplate("toast");
constexpr float kToastSeconds = 1.5f;
/// The count-up adds one coin per step, steps at least this far apart (seconds).
constexpr float kCountUpStep = 0.04f;
/// The loading sequence of this screen: counter step and wait (seconds).
constexpr int kFadeStep = 2;
constexpr float kFadeWait = 0.002f;

/// The behaviour that last offered the video: the screen on show while the video plays.
Ref<load_reward> s_chooser;
/// The one behaviour that runs the coin count-up (several may sit in one scene).
Ref<load_reward> s_bonusRunner;

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }

/// The behaviour an event of a video made by `creator` acts through: the creator while it lives
/// and takes part in the tick, else the one that offered the video. (The toolbar that made the
/// video is hidden once the level is won; its sequences and updates would not run.)
load_reward* actorFor(const Ref<load_reward>& creator) {
  if (creator && creator->isActiveAndEnabled()) return creator.get();
  if (s_chooser) return s_chooser.get();
  return creator.get();
}

}  // namespace

void load_reward::resetStatics() {
  rewardedAd.reset();
  type_show = 0;
  updateBoxnousCoin = false;
  s_chooser.reset();
  s_bonusRunner.reset();
}
REGISTER_STATIC_RESET(&load_reward::resetStatics);

void load_reward::awake() { idReward = GameManagerTarvex::id_ads_reward(); }

void load_reward::start() {
  Engine::current().ads().initialize();
  loadnewAdReward();
  type_show = 0;
  updateBoxnousCoin = false;
  s_bonusRunner.reset();
}

// ---- the video ------------------------------------------------------------------------------

void load_reward::loadnewAdReward() {
  earnTip = false;
  if (!rewardedAd) rewardedAd = CreateAndLoadRewardedAd(idReward);
}

std::shared_ptr<RewardedAd> load_reward::CreateAndLoadRewardedAd(const std::string& adUnitId) {
  auto ad = Engine::current().ads().createRewarded(adUnitId);
  Ref<load_reward> creator(this);
  std::weak_ptr<RewardedAd> weak = ad;
  // Each handler runs only for the video that is still the shared one, so a stale event can never
  // pay or drop a newer video. The handlers hold the video weakly (it owns them).
  auto current = [weak] { return !weak.expired() && weak.lock() == rewardedAd; };
  // Whether this video paid out, kept with the video itself: the screen that learns of the reward
  // need not be the one that hears the closing (a screen may hide in between).
  auto earned = std::make_shared<bool>(false);
  ad->onAdLoaded.add([creator, current] {
    if (load_reward* self = actorFor(creator); self && current()) self->HandleRewardedAdLoaded();
  });
  ad->onAdFailedToLoad.add([creator, current](const AdError& e) {
    if (!current()) return;
    if (load_reward* self = actorFor(creator))
      self->HandleRewardedAdFailedToLoad(e);
    else
      rewardedAd.reset();
  });
  ad->onAdOpening.add([creator, current] {
    if (load_reward* self = actorFor(creator); self && current()) self->HandleRewardedAdOpening();
  });
  ad->onAdFailedToShow.add([creator, current](const AdError& e) {
    if (load_reward* self = actorFor(creator); self && current()) self->HandleRewardedAdFailedToShow(e);
  });
  ad->onUserEarnedReward.add([creator, current, earned](const AdReward& r) {
    if (!current()) return;
    *earned = true;
    if (load_reward* self = actorFor(creator)) self->HandleUserEarnedReward(r);
  });
  ad->onAdClosed.add([creator, current, earned] {
    if (!current()) return;
    if (load_reward* self = actorFor(creator)) {
      self->earnTip = *earned;
      self->HandleRewardedAdClosed();
    } else {
      rewardedAd.reset();  // no screen left to pay through; the next scene requests a fresh one
    }
  });
  ad->load(ad_requests::withTestDevice());
  return ad;
}

void load_reward::HandleRewardedAdLoaded() { debugLog("HandleRewardedAdLoaded event received"); }

void load_reward::HandleRewardedAdFailedToLoad(const AdError& error) {
  debugLog("HandleRewardedAdFailedToLoad event received with message: " + error.message);
  rewardedAd.reset();  // a new one is asked for on the next choice or the next scene
}

void load_reward::HandleRewardedAdOpening() { debugLog("HandleRewardedAdOpening event received"); }

void load_reward::HandleRewardedAdFailedToShow(const AdError& error) {
  debugLog("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void load_reward::HandleUserEarnedReward(const AdReward&) { earnTip = true; }

void load_reward::HandleRewardedAdClosed() {
  if (earnTip) {
    try {
      payReward();
    } catch (const std::exception& e) {
      debugLog(std::string("rewarded video: paying the reward failed: ") + e.what());
    }
  }
  earnTip = false;
  rewardedAd.reset();
  loadnewAdReward();
}

void load_reward::payReward() {
  SceneManager& scenes = Engine::current().scenes();
  if (type_show == TYPE_SKIP_LEVEL) {
    int next = GameManagerTarvex::getCurrentLevel() + 1;
    if (next > GameManagerTarvex::TOTAL_LEVEL) {
      showLoadingOverlay();
      startSequence(LoadScene(kMenuScene));
    } else {
      scenes.loadScene(levelSceneName(next));
    }
    m_leaving = true;
  }
  if (type_show == TYPE_X2_COIN) {
    count_coin = 0;
    time = 0;
    s_bonusRunner.reset();  // the first behaviour updated from now on counts
    updateBoxnousCoin = true;
  }
  if (type_show == TYPE_GET_HEART) {
    HeartCountdown::clear();
    GameManagerTarvex::saveNumberLIFE(3);
    scenes.loadScene(levelSceneName(GameManagerTarvex::getCurrentLevel()));
  }
}

// ---- buttons --------------------------------------------------------------------------------

void load_reward::chooseVideo(int rewardKind) {
  type_show = rewardKind;
  sound()->stopLava_Background();
  sound()->playSoundClick();
  s_chooser = this;
  if (!rewardedAd) {  // the last load failed: ask again, quietly
    loadnewAdReward();
    return;
  }
  if (rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  startSequence(showToastCOR(kVideoNotReady));
}

void load_reward::UserChoseToWatchAd_SKIP_LEVEL() {
  if (m_leaving) return;  // a second press while the first skip loads must not charge again
  // A skip, paid with coins or a video, leads into the next level only where it is shipped (after
  // the last level it leads to the menu, free).
  const int next = GameManagerTarvex::getCurrentLevel() + 1;
  if (next <= GameManagerTarvex::TOTAL_LEVEL && !Engine::current().scenes().exists(levelSceneName(next))) {
    sound()->playSoundClick();
    return;
  }
  const int coins = GameManagerTarvex::getNumberScore();
  if (coins < GameManagerTarvex::NUM_SCORE_SKIP_LEVEL) {
    chooseVideo(TYPE_SKIP_LEVEL);
    return;
  }
  sound()->stopLava_Background();
  sound()->playSoundClick();
  showLoadingOverlay();
  m_leaving = true;
  if (next > GameManagerTarvex::TOTAL_LEVEL) {
    startSequence(LoadScene(kMenuScene));
    return;
  }
  GameManagerTarvex::saveNumberScore(coins - GameManagerTarvex::NUM_SCORE_SKIP_LEVEL);
  startSequence(LoadScene(levelSceneName(next)));
}

void load_reward::UserChoseToWatchAd_x2_COIN() { chooseVideo(TYPE_X2_COIN); }

void load_reward::UserChoseToWatchAd_GET_HEART() { chooseVideo(TYPE_GET_HEART); }

// ---- the coin count-up ----------------------------------------------------------------------

void load_reward::update() {
  if (!updateBoxnousCoin) return;
  // One behaviour counts, however many screens of the scene carry one: the bonus is 50 coins.
  if (s_bonusRunner && s_bonusRunner.get() != this && s_bonusRunner->isActiveAndEnabled()) return;
  if (s_bonusRunner.get() != this) {
    // Taking over (first step, or the counting screen was hidden): carry on where it stopped.
    count_coin = s_bonusRunner ? s_bonusRunner->count_coin : 0;
    time = s_bonusRunner ? s_bonusRunner->time : 0;
    s_bonusRunner = this;
  }
  time += Time::deltaTime();
  if (time < kCountUpStep) return;
  count_coin += 1;
  if (count_coin > GameManagerTarvex::NUM_SCORE_EARN_LEVEL) {
    count_coin = 0;
    updateBoxnousCoin = false;
  } else {
    GameManagerTarvex::saveNumberScore(GameManagerTarvex::getNumberScore() + 1);
    sound()->PlayCollectCoin();
    initScore();
  }
  time = 0;
}

void load_reward::initScore() { hud::writeCoins(); }

// ---- sequences ------------------------------------------------------------------------------

Sequence load_reward::LoadScene(std::string name) {
  return fadeAndLoad(*this, std::move(name), kFadeStep, kFadeWait);
}

Sequence load_reward::showToastCOR(std::string text) {
  Ref<SceneObject> toast;
  try {
    toast = Engine::current().instantiate(kToastTemplate, gameObject().position(), 0);
  } catch (const std::exception& e) {  // a broken notice template must not stop the game
    debugLog(std::string("toast: ") + e.what());
  }
  if (toast)
    if (auto* label = toast->getComponentInChildren<UIText>(true)) label->text = text;
  co_await wait(kToastSeconds);
  if (toast) Engine::current().destroy(toast.get());
}
