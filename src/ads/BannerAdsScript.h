// The banner advertisement at the bottom of the screen: one for the whole run, renewed in every
// scene started on a level that is a multiple of 10, hidden or shown per scene.
#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/behaviour.h"

class BannerAdsScript : public Behaviour {
 public:
  /// The one banner of the run; empty until the first request. After a failed load it keeps the
  /// destroyed view, so no new banner is asked for before the next renewal level.
  static std::shared_ptr<BannerView> adBanner;
  /// The banner ad unit (a setting), copied when the behaviour is created.
  std::string idBanner;
  /// The banner is hidden while this scene is shown.
  bool hiden = false;

  void awake() override;
  void start() override;

  /// Keeps the live banner, or (first time, or on a level that is a multiple of 10) makes a new one.
  void RequestBannerAd();
  static void DestroyBannerAd();
  /// The banner could not load: destroy it and log why.
  static void HandleOnAdFailedToLoad(const AdError& error);

  static void resetStatics();

 private:
  void hidenBaner();
  static AdRequest AdRequestBuild();
};
