/*
 * On start, passes the fixed size to Camera and logs it.
 */
#include "screens/setScreenResuliton.h"

#include "platform/render/render_components.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

REGISTER_TYPE(setScreenResuliton, t) { (void)t; }

namespace {
constexpr float kWidth = 640;
constexpr float kHeight = 480;
}  // namespace

void setScreenResuliton::start() {
  Camera::setScreenSize({kWidth, kHeight});
  // This text is written out by hand, so change it together with kWidth and kHeight.
  debugLog("screen resolution 640x480, full screen");
}
