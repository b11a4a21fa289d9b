#include "puzzle/RopeCutter.h"

#include <algorithm>
#include <cmath>

#include "core/names.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {
/// The pointer's path is looked at in steps this long (world units): finer than any link.
constexpr float kPathStep = 0.04f;
/// A path longer than this many steps is a jump of the pointer (a new touch), not a swipe.
constexpr int kMaxPathSteps = 400;
}  // namespace

REGISTER_TYPE(RopeCutter, t) { (void)t; }

Collider* RopeCutter::linkAt(Vec2 point) {
  for (Collider* c : Engine::current().physics().overlapPointAll(point)) {
    SceneObject& o = c->gameObject();
    if (o.tag == names::kLinkTag && !o.isBeingDestroyed()) return c;
  }
  return nullptr;
}

Collider* RopeCutter::linkAlong(Vec2 from, Vec2 to) {
  if (Collider* c = linkAt(to)) return c;
  const Vec2 d = to - from;
  const int steps = static_cast<int>(std::ceil(d.length() / kPathStep));
  if (steps > kMaxPathSteps) return nullptr;
  for (int i = 0; i < steps; ++i)
    if (Collider* c = linkAt(from + d * (static_cast<float>(i) / static_cast<float>(steps))))
      return c;
  return nullptr;
}

void RopeCutter::update() {
  Input& input = engine().input();
  if (!input.pointerHeld() || input.pressStartedOnInterface()) {
    m_hadPoint = false;
    return;
  }
  const Vec2 point = input.pointerWorldPosition();
  Collider* link = m_hadPoint ? linkAlong(m_lastPoint, point) : linkAt(point);
  m_lastPoint = point;
  m_hadPoint = true;
  if (!link) return;
  if (SceneObject* tutorial = engine().findWithTag(names::kTutorialCanvasTag)) tutorial->setActive(false);
  engine().destroy(&link->gameObject());
}
