/*
 * Looks for a sprite first and a rig second, so an object with both has only its sprite ordered.
 */
#include "screens/sort_oder_cube.h"

#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(sort_oder_cube, t) { t.field(FIELD(order)); }

void sort_oder_cube::start() {
  if (MyRenderer) return;
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) {
    MyRenderer = sprite;
    sprite->sortingOrder = order;
  } else if (auto* rig = gameObject().getComponent<RigRenderer>()) {
    MyRenderer = rig;
    rig->setBaseSortingOrder(order);
  }
}
