// The rewarded video shared by every screen: watched to the end it skips the level, pays a second
// 50 coins after a win (counted up one by one), or refills all hearts. The skip is sold for coins
// instead when the player has enough.
//
// The video outlives scenes; its handlers act through the behaviour that created it while that
// one lives, and otherwise through the one that offered the video (the screen now on show).
#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/behaviour.h"
#include "screens/LoadingOverlay.h"

class load_reward : public Behaviour, public LoadingOverlay {
 public:
  /// The one video of the run; empty when none is loading or loaded.
  static std::shared_ptr<RewardedAd> rewardedAd;
  /// The rewarded ad unit (a setting), copied when the behaviour is created.
  std::string idReward;

  static constexpr int TYPE_SKIP_LEVEL = 1;
  static constexpr int TYPE_X2_COIN = 2;
  static constexpr int TYPE_GET_HEART = 3;
  /// The reward the next closing pays; 0 = none.
  static int type_show;
  /// The user earned the reward during the current showing.
  bool earnTip = false;

  /// The doubled-coin count-up is running.
  static bool updateBoxnousCoin;
  /// Seconds since the last count-up step.
  float time = 0;
  /// Coins counted up so far in the running bonus.
  int count_coin = 0;

  void awake() override;
  void start() override;
  void update() override;

  // -- buttons --------------------------------------------------------------------------------
  void UserChoseToWatchAd_SKIP_LEVEL();
  void UserChoseToWatchAd_x2_COIN();
  void UserChoseToWatchAd_GET_HEART();

  // -- the video's events ---------------------------------------------------------------------
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const AdError& error);
  void HandleUserEarnedReward(const AdReward& reward);
  void HandleRewardedAdClosed();

  void loadnewAdReward();
  std::shared_ptr<RewardedAd> CreateAndLoadRewardedAd(const std::string& adUnitId);
  /// Rewrites every coin text.
  void initScore();

  Sequence LoadScene(std::string name);
  /// Shows a short notice from the "toast" template for 1.5 s.
  Sequence showToastCOR(std::string text);

  static void resetStatics();

 private:
  void chooseVideo(int rewardKind);
  void payReward();
  /// A skip or menu load has begun in this scene: later skip presses do nothing.
  bool m_leaving = false;
};
