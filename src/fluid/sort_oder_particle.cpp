/*
 * Applies the stored order to the first renderer found, trying sprite, then particle effect, then
 * rig; an object with several gets only the first changed, and one with none is left alone.
 */
#include "fluid/sort_oder_particle.h"

#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(sort_oder_particle, t) { t.field(FIELD(order)); }

void sort_oder_particle::start() {
  SceneObject& self = gameObject();
  if (auto* sprite = self.getComponent<SpriteRenderer>()) {
    MyRenderer = sprite;
    sprite->sortingOrder = order;
  } else if (auto* effect = self.getComponent<ParticleEffect>()) {
    MyRenderer = effect;
    effect->sortingOrder = order;
  } else if (auto* rig = self.getComponent<RigRenderer>()) {
    MyRenderer = rig;
    rig->setBaseSortingOrder(order);
  }
}
