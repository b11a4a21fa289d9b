// How the level screens ask for the full-screen advertisement between levels: the win panel's
// next-level button and the toolbar's restart button. The interstitial itself is the ads layer's
// (`loadFullWin`); this is the one place the screens reach it.
#pragma once
#include <functional>

class Trackable;

namespace full_screen_ad {

/// Shows the interstitial when one is ready (`loadFullWin::showFullAds1`) and then calls
/// `onClosed` once, on the tick the player closes it — unless `owner` (the button's behaviour) is
/// gone by then. False when none was ready: the caller acts at once instead.
bool show(const Trackable& owner, std::function<void()> onClosed);

/// Drops the advertisement just shown so that a fresh one is requested later.
void resetAndLoadAgain();

}  // namespace full_screen_ad
