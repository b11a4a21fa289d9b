#include "levels/change_point.h"

#include "core/names.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(change_point, t) {
  t.field(FIELD(poin1));
  t.field(FIELD(point2));
  t.field(FIELD(point1N));
  t.field(FIELD(point2N));
}

void change_point::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != names::kBossBodyTag) return;
  // A pair with an empty end is left where it is; the other pair still moves.
  if (poin1 && point1N) poin1->setPosition(point1N->position());
  if (point2 && point2N) point2->setPosition(point2N->position());
}
