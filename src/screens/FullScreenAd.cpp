#include "screens/FullScreenAd.h"

#include "ads/loadFullWin.h"

namespace full_screen_ad {

bool show(const Trackable& owner, std::function<void()> onClosed) {
  if (!loadFullWin::showFullAds1()) return false;
  // Registered on the advertisement just shown; skipped once the button's behaviour is gone.
  loadFullWin::interstitial->onAdClosed.add(owner, [onClosed = std::move(onClosed)] {
    if (onClosed) onClosed();
  });
  return true;
}

void resetAndLoadAgain() { loadFullWin::resetAndLoadAgain(); }

}  // namespace full_screen_ad
