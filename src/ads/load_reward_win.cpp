/*
 * Runs the rewarded video behind one button: a load begins when the behaviour starts and again
 * after each closing, and the button's sprite changes once the video is ready. The reward event
 * only sets earnTip; the heart is saved when the closing event arrives, so a video closed before
 * it earned anything pays nothing.
 */
#include "ads/load_reward_win.h"

#include "ads/ad_requests.h"
#include "core/GameManagerTarvex.h"
#include "core/hud.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

REGISTER_TYPE(load_reward_win, t) {
  t.field(FIELD(btn_wactch));
  t.field(FIELD(loading));
  t.field(FIELD(load_full));
  t.field(FIELD(textview_number_tip));
  t.method(METHOD(UserChoseToWatchAd));
}

void load_reward_win::awake() { idReward = GameManagerTarvex::id_ads_reward(); }

void load_reward_win::start() {
  Engine::current().ads().initialize();
  loadnewAdReward();
}

void load_reward_win::onDestroy() { rewardedAd.reset(); }

// Without a button, or without an image on it, nothing is painted and the video loads all the
// same.
void load_reward_win::setButtonSprite(const std::string& sprite) {
  if (SceneObject* button = btn_wactch.get())
    if (auto* image = button->getComponent<UIImage>()) image->sprite = sprite;
}

// Replaces whatever video is held. Clearing earnTip here keeps one reward from being paid again at
// the next closing.
void load_reward_win::loadnewAdReward() {
  setButtonSprite(loading);
  earnTip = false;
  rewardedAd = Engine::current().ads().createRewarded(idReward);
  // The handlers belong to this button: they stop when it is removed with its screen.
  rewardedAd->onAdLoaded.add(*this, [this] { HandleRewardedAdLoaded(); });
  rewardedAd->onAdFailedToLoad.add(*this, [this](const AdError& e) { HandleRewardedAdFailedToLoad(e); });
  rewardedAd->onAdOpening.add(*this, [this] { HandleRewardedAdOpening(); });
  rewardedAd->onAdFailedToShow.add(*this, [this](const AdError& e) { HandleRewardedAdFailedToShow(e); });
  rewardedAd->onUserEarnedReward.add(*this, [this](const AdReward& r) { HandleUserEarnedReward(r); });
  rewardedAd->onAdClosed.add(*this, [this] { HandleRewardedAdClosed(); });
  // The load starts last, so that its answer finds the handlers already added.
  rewardedAd->load(ad_requests::withTestDevice());
}

void load_reward_win::UserChoseToWatchAd() {
  if (rewardedAd && rewardedAd->isLoaded())
    rewardedAd->show();
  else
    debugLog("HandleRewardedAd No Load ");
}

void load_reward_win::HandleRewardedAdLoaded() {
  setButtonSprite(load_full);
  debugLog("HandleRewardedAdLoaded event received");
}

void load_reward_win::HandleRewardedAdFailedToLoad(const AdError& error) {
  debugLog("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void load_reward_win::HandleRewardedAdOpening() { debugLog("HandleRewardedAdOpening event received"); }

void load_reward_win::HandleRewardedAdFailedToShow(const AdError& error) {
  debugLog("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void load_reward_win::HandleUserEarnedReward(const AdReward&) { earnTip = true; }

void load_reward_win::HandleRewardedAdClosed() {
  // The count is read back after saving, so the text and icons show what was stored: 2 hearts
  // become 3. The payment must come before loadnewAdReward, which clears earnTip.
  if (earnTip) {
    GameManagerTarvex::saveNumberLIFE(GameManagerTarvex::getNumberLife() + 1);  // refused above 3
    if (UIText* text = textview_number_tip.get())
      text->text = std::to_string(GameManagerTarvex::getNumberLife());
    // The heart icons on show follow the new count, as the panel painted them when it opened.
    hud::paintHearts(GameManagerTarvex::getNumberLife(), hud::kPanelHeartGrey, true);
  }
  loadnewAdReward();
}
