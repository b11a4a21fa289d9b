#include "ads/BannerAdsScript.h"

#include "ads/ad_requests.h"
#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

std::shared_ptr<BannerView> BannerAdsScript::adBanner;

REGISTER_TYPE(BannerAdsScript, t) {
  t.field(FIELD(hiden));
  t.method(METHOD(RequestBannerAd));
}
REGISTER_STATIC_RESET(&BannerAdsScript::resetStatics);

namespace {
/// The banner is renewed on every level that is a multiple of this.
constexpr int kRenewEvery = 10;
}  // namespace

void BannerAdsScript::resetStatics() { adBanner.reset(); }

void BannerAdsScript::awake() { idBanner = GameManagerTarvex::id_ads_banner(); }

void BannerAdsScript::start() {
  RequestBannerAd();
  hidenBaner();
}

void BannerAdsScript::hidenBaner() {
  if (!adBanner) return;
  if (hiden)
    adBanner->hide();
  else
    adBanner->show();
}

void BannerAdsScript::RequestBannerAd() {
  if (adBanner && GameManagerTarvex::getCurrentLevel() % kRenewEvery != 0) return;
  // The banner being replaced goes first, so that two never stack at the bottom of the screen.
  DestroyBannerAd();
  adBanner = Engine::current().ads().createBanner(idBanner, AdSize::Banner, AdPosition::Bottom);
  std::weak_ptr<BannerView> weak = adBanner;
  // Class-wide state only: the handler stays valid in every later scene.
  adBanner->onAdFailedToLoad.add([weak](const AdError& error) {
    if (weak.lock() == adBanner) HandleOnAdFailedToLoad(error);
  });
  adBanner->load(AdRequestBuild());
}

AdRequest BannerAdsScript::AdRequestBuild() { return ad_requests::withSimulatorAndTestDevice(); }

void BannerAdsScript::DestroyBannerAd() {
  if (adBanner) adBanner->destroy();
}

void BannerAdsScript::HandleOnAdFailedToLoad(const AdError& error) {
  DestroyBannerAd();
  debugLog("HandleFailedToReceiveAd event received with message: " + error.message);
}
