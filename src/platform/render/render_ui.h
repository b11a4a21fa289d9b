// The user interface on the screen: where each canvas element lands, and which button is under
// the pointer. No drawing here (see SceneRenderer), so the window and the tests share it.
#pragma once
#include <vector>

#include "platform/render/render_view.h"
#include "platform/vec.h"

class Engine;
class Canvas;
class SceneObject;

/// One element of a canvas on the screen.
struct UIBox {
  SceneObject* object = nullptr;
  /// Pixels: x, y of the top left corner, w, h.
  Rect px{0, 0, 0, 0};
  /// Pixels per canvas unit times the element's scale (font sizes scale with it).
  float scale = 1;
};

/// The active canvases of the running scene, bottom first (sorting order, then scene order).
std::vector<Canvas*> activeCanvases(Engine& engine);

/// The canvas's active elements (objects with a UIRect, UIImage, UIText or UIButton) in drawing
/// order: a parent before its children, siblings in order. Nested canvases are left out (they
/// are canvases of their own).
void layoutCanvas(const Canvas& canvas, const CameraView& camera, std::vector<UIBox>& out);

/// What the pointer meets on the user interface.
struct UIHit {
  /// A visible UI image or a button covers the point: the press goes to no collider.
  bool covered = false;
  /// The interactable button that takes the press (the topmost element there or its button ancestor).
  SceneObject* button = nullptr;
};

/// Tests the topmost canvas first, and in each canvas the last drawn element first.
UIHit hitTestUI(Engine& engine, Vec2 screenPos, Vec2 screenSize);

/// Lets the engine's input resolve presses to UI buttons (and stop presses on UI panels) through
/// hitTestUI, at the current Camera::screenSize(). The window does this; tests may too.
void installUiHitTest(Engine& engine);
