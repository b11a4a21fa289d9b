// The extra-heart button of the fail panel: its own rewarded video, which adds one heart when
// watched to the end. The button shows whether the video is still loading or ready.
#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/behaviour.h"

class UIText;

class load_reward_win : public Behaviour {
 public:
  /// The rewarded ad unit (a setting).
  std::string idReward;
  /// The extra-heart button (an object with an image).
  Ref<SceneObject> btn_wactch;
  /// The button's sprite while the video loads, and once it is ready.
  std::string loading;
  std::string load_full;
  /// Shows the heart count after the reward.
  Ref<UIText> textview_number_tip;
  /// The user earned the reward during the current showing.
  bool earnTip = false;

  void awake() override;
  void start() override;
  void onDestroy() override;

  void UserChoseToWatchAd();
  void loadnewAdReward();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const AdError& error);
  void HandleUserEarnedReward(const AdReward& reward);
  void HandleRewardedAdClosed();

 private:
  void setButtonSprite(const std::string& sprite);
  /// This button's own video.
  std::shared_ptr<RewardedAd> rewardedAd;
};
