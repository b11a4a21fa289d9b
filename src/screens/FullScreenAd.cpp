#include "screens/FullScreenAd.h"

#include "ads/loadFullWin.h"

namespace full_screen_ad {

bool show(const Trackable& owner, std::function<void()> onClosed) {
  if (!loadFullWin::showFullAds1()) return false;
  // The handler is skipped if the button's screen is gone by the time the ad closes.
  if (auto ad = loadFullWin::getInstane()) ad->onAdClosed.add(owner, std::move(onClosed));
  return true;
}

void resetAndLoadAgain() { loadFullWin::resetAndLoadAgain(); }

}  // namespace full_screen_ad
