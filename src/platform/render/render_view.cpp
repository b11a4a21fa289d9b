/*
 * Turns camera and canvas settings into pixel rectangles, centres and scales, and maps points
 * between world and screen. CameraView::of picks the numbers and make does the arithmetic; the
 * conversions then need only the resulting centre, viewport and scale, and CanvasView::of builds
 * on the same viewport.
 */
#include "platform/render/render_view.h"

#include <algorithm>

#include "platform/render/render_components.h"
#include "platform/scene_object.h"

CameraView CameraView::make(Vec2 cameraPos, float orthographicSize, Rect viewport, Vec2 screen) {
  CameraView v;
  float w = std::max(1.0f, screen.x), h = std::max(1.0f, screen.y);
  // The viewport counts y from the bottom and the screen from the top, so the flip subtracts both
  // y and height: y 0.1 with h 0.9 puts the top edge at pixel 0.
  v.viewportPx = {viewport.x * w, (1 - viewport.y - viewport.h) * h, viewport.w * w, viewport.h * h};
  v.center = cameraPos;
  // This floor and the next keep zero out of the scale's division; screenToWorld later divides by
  // the result.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  v.pixelsPerUnit = std::max(1e-6f, v.viewportPx.h) / (2 * size);
  return v;
}

CameraView CameraView::of(const Camera* camera, Vec2 screen) {
  if (!camera) return make({0, 0}, 6.4f, {0, 0, 1, 1}, screen);
  return make(camera->gameObject().position().xy(), camera->orthographicSize, camera->viewport, screen);
}

Vec2 CameraView::worldToScreen(Vec2 world) const {
  return {viewportPx.x + viewportPx.w / 2 + (world.x - center.x) * pixelsPerUnit,
          viewportPx.y + viewportPx.h / 2 - (world.y - center.y) * pixelsPerUnit};
}

Vec2 CameraView::screenToWorld(Vec2 screen) const {
  return {center.x + (screen.x - viewportPx.x - viewportPx.w / 2) / pixelsPerUnit,
          center.y - (screen.y - viewportPx.y - viewportPx.h / 2) / pixelsPerUnit};
}

Affine2 CameraView::worldToScreenTransform() const {
  float cx = viewportPx.x + viewportPx.w / 2, cy = viewportPx.y + viewportPx.h / 2;
  return {pixelsPerUnit, 0, 0, -pixelsPerUnit, cx - center.x * pixelsPerUnit,
          cy + center.y * pixelsPerUnit};
}

Rect fitViewport(Vec2 screen, float aspect) {
  if (screen.x <= 0 || screen.y <= 0 || aspect <= 0) return {0, 0, 1, 1};
  float k = (screen.x / screen.y) / aspect;
  // A 540 by 1200 screen gives k = 0.45 / 0.5 = 0.9, hence {0, 0.1, 1, 0.9}.
  if (k < 1) return {0, 1 - k, 1, k};
  return {(1 - 1 / k) * 0.5f, 0, 1 / k, 1};
}

CanvasView CanvasView::of(const Canvas& canvas, const CameraView& camera) {
  CanvasView v;
  const Rect& vp = camera.viewportPx;
  v.centerPx = {vp.x + vp.w / 2, vp.y + vp.h / 2};
  float rw = std::max(1.0f, canvas.referenceSize.x), rh = std::max(1.0f, canvas.referenceSize.y);
  v.pixelsPerUnit = std::min(vp.w / rw, vp.h / rh);
  return v;
}
