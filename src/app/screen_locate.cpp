/*
 * Turns an object's name into a screen point, searching the laid-out UI boxes first and falling
 * back to the world object seen through the main camera.
 */
#include "screen_locate.h"

#include <vector>

#include "app/action_script.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/render/render_ui.h"

bool locateOnScreen(Engine& engine, const std::string& name, Vec2& out) {
  Vec2 screen = Camera::screenSize();
  CameraView view = CameraView::of(Camera::main(), screen);
  auto canvases = activeCanvases(engine);
  std::vector<UIBox> boxes;
  // Both loops run backwards, so among elements sharing a name the last one laid out wins.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    boxes.clear();
    layoutCanvas(**it, view, boxes);
    for (auto b = boxes.rbegin(); b != boxes.rend(); ++b) {
      if (b->object->name != name) continue;
      out = {b->px.x + b->px.w / 2, b->px.y + b->px.h / 2};
      return true;
    }
  }
  SceneObject* object = engine.find(name);
  Camera* camera = Camera::main();
  if (!object || !camera) return false;
  out = camera->worldToScreen(tapPoint(*object));
  return true;
}
