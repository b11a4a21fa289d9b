// Where the world and the user interface land on the screen: the camera's view in pixels and the
// canvas layout. Pure arithmetic, shared by drawing, UI hit testing and the camera conversions.
#pragma once
#include "platform/render/render_affine.h"
#include "platform/vec.h"

class Camera;
class Canvas;
class SceneObject;

/// The world camera as pixels. Screen pixels have their origin at the top left, y down; the world
/// has y up. The camera's viewport rectangle is normalised with its origin at the bottom left.
struct CameraView {
  Rect viewportPx{0, 0, 540, 1080};  ///< x, y of the top left corner, w, h — pixels
  Vec2 center{0, 0};                 ///< world point at the middle of the viewport
  float pixelsPerUnit = 1080 / 12.8f;

  /// The view of `camera` (null: the default camera at the origin) on a screen of `screen` pixels.
  static CameraView of(const Camera* camera, Vec2 screen);
  /// The same from plain numbers (orthographic size is half the visible height, world units).
  static CameraView make(Vec2 cameraPos, float orthographicSize, Rect viewport, Vec2 screen);

  Vec2 worldToScreen(Vec2 world) const;
  Vec2 screenToWorld(Vec2 screen) const;
  /// World → screen as an affine transform.
  Affine2 worldToScreenTransform() const;
};

/// The camera fit rule for a screen of `screen` pixels and a picture of width:height `aspect`
/// (0.5 for the portrait 1:2 reference): a screen taller than the picture keeps it at full width
/// at the top with an empty strip below; a wider one keeps it at full height, centred.
Rect fitViewport(Vec2 screen, float aspect = 0.5f);

/// A canvas laid over the camera's viewport: `referenceSize` canvas units scaled to fit it, centred,
/// y up like the world.
struct CanvasView {
  Vec2 centerPx{270, 540};
  float pixelsPerUnit = 0.5f;

  static CanvasView of(const Canvas& canvas, const CameraView& camera);
  Vec2 toScreen(Vec2 canvasPoint) const {
    return {centerPx.x + canvasPoint.x * pixelsPerUnit, centerPx.y - canvasPoint.y * pixelsPerUnit};
  }
};
