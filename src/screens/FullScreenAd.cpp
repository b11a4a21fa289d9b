#include "screens/FullScreenAd.h"

namespace full_screen_ad {

// Until the ads layer lands its interstitial, no advertisement is ever ready and every button
// acts at once.
bool show(const Trackable& owner, std::function<void()> onClosed) {
  (void)owner;
  (void)onClosed;
  return false;
}

void resetAndLoadAgain() {}

}  // namespace full_screen_ad
