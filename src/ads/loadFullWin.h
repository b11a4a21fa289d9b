// The full-screen (interstitial) advertisement between levels: one kept loaded in the background
// for the whole run, shown when the win panel's next-level button or the toolbar's restart button
// asks for it. Callers add their own closing handler right after showFullAds1() returns true and
// call resetAndLoadAgain() in it.
#pragma once
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/behaviour.h"

class loadFullWin : public Behaviour {
 public:
  /// The interstitial being loaded or ready; empty when none (never requested, failed, or shown).
  static std::shared_ptr<InterstitialAd> interstitial;
  /// The interstitial ad unit (a setting), copied when the class is first used.
  static std::string adUnitId;

  /// Start step: make sure one is on its way.
  void start() override;

  /// Requests a fresh interstitial when there is none.
  static void loadnewAdFull();
  /// Shows the interstitial when it is loaded (true). With none, requests one; still loading, waits.
  static bool showFullAds1();
  /// Forgets the interstitial just shown; the next loadnewAdFull requests a new one.
  static void resetAndLoadAgain();
  static std::shared_ptr<InterstitialAd> getInstane();
  /// A load failed: forget it, so that the next request starts afresh.
  static void HandleOnAdFailedToLoad(const AdError& error);

  /// Forgets every class-wide value (a fresh program).
  static void resetStatics();

 private:
  static std::shared_ptr<InterstitialAd> RequestloadAdsNew();
};
