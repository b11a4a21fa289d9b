/*
 * Builds the requests an advertisement is loaded with, reading the configured test devices on each
 * call; of that list only the first id is used, and an empty list adds none.
 */
#include "ads/ad_requests.h"

#include "core/GameManagerTarvex.h"

namespace ad_requests {

AdRequest withTestDevice() {
  AdRequest request;
  const auto& devices = GameManagerTarvex::test_device_ids();
  if (!devices.empty()) request.addTestDevice(devices.front());
  return request;
}

AdRequest withSimulatorAndTestDevice() {
  AdRequest request;
  request.addTestDevice(AdRequest::kSimulator);
  const auto& devices = GameManagerTarvex::test_device_ids();
  if (!devices.empty()) request.addTestDevice(devices.front());
  return request;
}

}  // namespace ad_requests
