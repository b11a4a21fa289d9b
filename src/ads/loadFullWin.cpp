#include "ads/loadFullWin.h"

#include "ads/ad_requests.h"
#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/type_registry.h"

std::shared_ptr<InterstitialAd> loadFullWin::interstitial;
std::string loadFullWin::adUnitId;

REGISTER_TYPE(loadFullWin, t) { (void)t; }
REGISTER_STATIC_RESET(&loadFullWin::resetStatics);

void loadFullWin::resetStatics() {
  interstitial.reset();
  adUnitId.clear();
}

void loadFullWin::start() { loadnewAdFull(); }

void loadFullWin::loadnewAdFull() {
  if (!interstitial) interstitial = RequestloadAdsNew();
}

std::shared_ptr<InterstitialAd> loadFullWin::RequestloadAdsNew() {
  if (adUnitId.empty()) adUnitId = GameManagerTarvex::id_ads_full();
  auto ad = Engine::current().ads().createInterstitial(adUnitId);
  // Registered on the ad for its whole life: it touches class-wide state only, so it works in
  // whichever scene the answer arrives.
  std::weak_ptr<InterstitialAd> weak = ad;
  ad->onAdFailedToLoad.add([weak](const AdError& error) {
    if (weak.lock() == interstitial) HandleOnAdFailedToLoad(error);
  });
  ad->load(ad_requests::withTestDevice());
  return ad;
}

bool loadFullWin::showFullAds1() {
  // One already shown (or cut off) is spent: a caller that never dropped it must not stop the
  // advertisements for the rest of the run.
  if (interstitial && (interstitial->state() == Ad::State::Closed ||
                       interstitial->state() == Ad::State::Destroyed))
    interstitial.reset();
  if (!interstitial) {
    loadnewAdFull();
    return false;
  }
  if (!interstitial->isLoaded()) return false;  // still loading
  interstitial->show();
  // Refused when another advertisement is on screen: the caller then goes on at once.
  return Engine::current().ads().showing() == interstitial.get();
}

void loadFullWin::resetAndLoadAgain() { interstitial.reset(); }

std::shared_ptr<InterstitialAd> loadFullWin::getInstane() { return interstitial; }

void loadFullWin::HandleOnAdFailedToLoad(const AdError&) { interstitial.reset(); }
