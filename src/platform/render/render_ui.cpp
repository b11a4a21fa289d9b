/*
 * Places canvas elements on the screen and finds what the pointer meets there. layoutCanvas()
 * walks the object tree and appends boxes in drawing order; hitTestUI() reads canvases and boxes
 * backwards, so the topmost is met first. Layout is computed afresh for every test, so no box
 * outlives a change of the scene.
 */
#include "platform/render/render_ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "platform/scene_object.h"

namespace {

/// Size of an element without a UIRect, canvas units.
constexpr float kDefaultElementSize = 100;
/// An image fainter than this lets the pointer through.
constexpr float kMinBlockingAlpha = 0.01f;

bool isElement(const SceneObject& o) {
  return o.getComponent<UIRect>() || o.getComponent<UIImage>() || o.getComponent<UIText>() ||
         o.getComponent<UIButton>();
}

void visit(const SceneObject& canvasObject, const SceneObject& o, const CanvasView& view,
           Vec3 canvasScale, std::vector<UIBox>& out) {
  // Leaving here drops the whole subtree, so checking each object's own flag is enough below an
  // active canvas.
  if (!o.activeSelf()) return;
  if (&o != &canvasObject) {
    // Only an enabled nested canvas is left out; under a disabled one the elements are laid out as
    // part of this canvas.
    if (auto* nested = o.getComponent<Canvas>(); nested && nested->enabled()) return;
    if (isElement(o)) {
      Vec2 local = canvasObject.inverseTransformPoint(o.position().xy());
      Vec3 s = o.lossyScale();
      // The canvas's own scale is divided out, as pixelsPerUnit already leads from canvas units to
      // pixels. With canvas scale 0.5 and element scale 1, sx is 2 and a width of 100 becomes 200
      // units. A zero canvas scale skips the division.
      float sx = canvasScale.x != 0 ? s.x / canvasScale.x : s.x;
      float sy = canvasScale.y != 0 ? s.y / canvasScale.y : s.y;
      Vec2 size{kDefaultElementSize, kDefaultElementSize};
      if (auto* r = o.getComponent<UIRect>()) size = r->size;
      // The absolute value keeps a mirrored element's box at a positive width, which contains()
      // relies on.
      float w = std::fabs(size.x * sx) * view.pixelsPerUnit;
      float h = std::fabs(size.y * sy) * view.pixelsPerUnit;
      Vec2 c = view.toScreen(local);
      UIBox box;
      box.object = const_cast<SceneObject*>(&o);
      // The element's position is its centre, the box starts at its top left corner.
      box.px = {c.x - w / 2, c.y - h / 2, w, h};
      box.scale = view.pixelsPerUnit * std::fabs(sy);
      out.push_back(box);
    }
  }
  for (auto* child : o.children()) visit(canvasObject, *child, view, canvasScale, out);
}

bool contains(const Rect& r, Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

}  // namespace

std::vector<Canvas*> activeCanvases(Engine& engine) {
  std::vector<Canvas*> out;
  for (auto* o : engine.scene().allObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto* c : o->getComponents<Canvas>())
      if (c->enabled()) out.push_back(c);
  }
  // Stable, so canvases of equal order stay in scene order.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void layoutCanvas(const Canvas& canvas, const CameraView& camera, std::vector<UIBox>& out) {
  const SceneObject& root = canvas.gameObject();
  CanvasView view = CanvasView::of(canvas, camera);
  Vec3 s = root.lossyScale();
  visit(root, root, view, s, out);
}

UIHit hitTestUI(Engine& engine, Vec2 screenPos, Vec2 screenSize) {
  UIHit hit;
  CameraView camera = CameraView::of(Camera::main(), screenSize);
  auto canvases = activeCanvases(engine);
  std::vector<UIBox> boxes;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    boxes.clear();
    layoutCanvas(**it, camera, boxes);
    for (auto b = boxes.rbegin(); b != boxes.rend(); ++b) {
      if (!contains(b->px, screenPos)) continue;
      SceneObject* o = b->object;
      auto* image = o->getComponent<UIImage>();
      auto* button = o->getComponent<UIButton>();
      // Text alone never blocks, so a label over a button leaves the press to the button behind
      // it.
      bool blocks = (image && image->enabled() && image->color.a > kMinBlockingAlpha) ||
                    (button && button->enabled());
      if (!blocks) continue;
      hit.covered = true;
      // The press belongs to the nearest button at or above the element, within this canvas.
      for (SceneObject* up = o; up; up = up->parent()) {
        if (auto* ub = up->getComponent<UIButton>(); ub && ub->enabled()) {
          // The search ends at the nearest enabled button even when it is not interactable, so a
          // greyed button does not pass its press to one further up.
          if (ub->interactable) hit.button = up;
          break;
        }
        // The canvas object itself is tested before the climb stops.
        if (up == &(*it)->gameObject()) break;
      }
      return hit;
    }
  }
  return hit;
}

void installUiHitTest(Engine& engine) {
  // The callbacks keep this pointer, so the engine must outlive their use.
  Engine* e = &engine;
  engine.input().uiHitTest = [e](Vec2 p) { return hitTestUI(*e, p, Camera::screenSize()).button; };
  engine.input().uiBlocks = [e](Vec2 p) { return hitTestUI(*e, p, Camera::screenSize()).covered; };
}
