#include "hazards/find_weapon59.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(find_weapon59, t) { t.field(FIELD(target)); }

void find_weapon59::start() {
  istop = true;
  player = engine().findWithTag(names::kPlayerTag);
}

void find_weapon59::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != names::kPlayerTag) return;
  istop = false;
  walkPlayerToMarker(player.get(), target.get(), WalkForm::Armed, lefRUn);
}

void find_weapon59::update() {
  if (istop || !target) return;
  if (stopPlayerAtMarker(player.get(), target.get(), WalkForm::Plain, lefRUn)) istop = true;
}
