#include "hazards/lisent_treasure_58.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(lisent_treasure_58, t) { t.field(FIELD(target)); }

void lisent_treasure_58::start() { player = engine().findWithTag(names::kPlayerTag); }

void lisent_treasure_58::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != names::kTreasureBodyTag) return;
  bool leftRun = false;
  walkPlayerToMarker(player.get(), target.get(), WalkForm::Armed, leftRun);
}
