/*
 * Start walks the object's descendants once and keeps references to their renderers; update then
 * writes ORDER_PLAYER to them on a timer. Renderers added after start are not picked up.
 */
#include "screens/control_layer.h"

#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(control_layer, t) { (void)t; }

namespace {
/// Seconds between sorting passes.
constexpr float kPassInterval = 0.1f;

void collect(SceneObject& o, control_layer& into) {
  for (auto* s : o.getComponents<SpriteRenderer>()) into.m_SpriteGroup.emplace_back(s);
  for (auto* r : o.getComponents<RigRenderer>()) into.m_RigGroup.emplace_back(r);
  for (SceneObject* child : o.children()) collect(*child, into);
}
}  // namespace

void control_layer::start() {
  m_SpriteGroup.clear();
  m_RigGroup.clear();
  // The walk begins at the children, so a renderer on this object itself is left out.
  for (SceneObject* child : gameObject().children()) collect(*child, *this);
}

void control_layer::update() {
  Update_Tic += engine().deltaTime();
  if (Update_Tic <= kPassInterval) return;
  for (auto& s : m_SpriteGroup)
    if (s) s->sortingOrder = GameManagerTarvex::ORDER_PLAYER;
  for (auto& r : m_RigGroup)
    if (r) r->setBaseSortingOrder(GameManagerTarvex::ORDER_PLAYER);
  // The overshoot is dropped: with 0.04 second frames a pass comes on every third frame, at 0.12
  // seconds.
  Update_Tic = 0;
}
