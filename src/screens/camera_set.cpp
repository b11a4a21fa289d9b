/*
 * On start, sizes the viewport of the object's own camera, or of the main camera when it has none.
 */
#include "screens/camera_set.h"

#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(camera_set, t) { (void)t; }

Rect camera_set::fitViewport(Vec2 screen) {
  if (screen.x <= 0 || screen.y <= 0) return Rect{0, 0, 1, 1};
  // k is 1 on a screen of width to height 1:2.
  const float k = 2.0f * screen.x / screen.y;
  if (k < 1.0f) return Rect{0, 1.0f - k, 1, k};
  // At 1200 by 1600, k is 1.5: the width is 0.667 and the left margin 0.167.
  return Rect{(1.0f - 1.0f / k) * 0.5f, 0, 1.0f / k, 1};
}

void camera_set::start() {
  Camera* camera = gameObject().getComponent<Camera>();
  if (!camera) camera = Camera::main();
  if (camera) camera->viewport = fitViewport(Camera::screenSize());
}
