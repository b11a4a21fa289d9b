/*
 * Each frame, moves the effect under the pointer if a touch is in its Moved phase.
 */
#include "screens/touch_trail.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(touch_trail, t) { t.field(FIELD(trail)); }

namespace {
/// The trail is placed this far in front of the camera.
constexpr float kDepthFromCamera = 5;
}  // namespace

void touch_trail::update() {
  SceneObject* effect = trail.get();
  if (!effect) return;
  Input& input = engine().input();
  if (input.touchCount() < 1 || input.touchPhase() != TouchPhase::Moved) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  // The effect is switched on at the first movement and is not switched off here.
  effect->setActive(true);
  const Vec2 world = camera->screenToWorld(input.pointerScreenPosition());
  // Depth follows the camera: a camera at z -10 puts the effect at -5.
  effect->setPosition({world.x, world.y, camera->gameObject().position().z + kDepthFromCamera});
}
