// The ad requests the game sends: which test devices they name. The device ids are settings
// (GameManagerTarvex::test_device_ids, read from the game's settings file).
#pragma once
#include "platform/ads/ad_network.h"

namespace ad_requests {

/// A request naming the first configured test device (interstitials and rewarded videos).
AdRequest withTestDevice();

/// A request naming the client's emulator constant and the first configured test device (banners).
AdRequest withSimulatorAndTestDevice();

}  // namespace ad_requests
