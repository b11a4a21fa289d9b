#include "hazards/list_vang.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {
const char* const kGoldZoneNames[] = {"list_vang", "list_vang20"};
}

// Nothing of a gold zone is set in the level: it only waits for what enters.
REGISTER_FAMILY(list_vang, kGoldZoneNames, t) { (void)t; }

void list_vang::start() { player = engine().findWithTag(names::kPlayerTag); }

void list_vang::onTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  if (names::isTreasureParticleName(o.name)) {
    target = &o;
    if (player_on) walkToTarget();
  }
  if (o.tag == names::kPlayerTag) {
    player_on = &o;
    if (target) walkToTarget();
  }
}

void list_vang::walkToTarget() {
  bool leftRun = false;
  walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, leftRun);
}
