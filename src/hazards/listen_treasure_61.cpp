#include "hazards/listen_treasure_61.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(listen_treasure_61, t) {
  t.field(FIELD(target));
  t.field(FIELD(start_move));
}

void listen_treasure_61::start() { player = engine().findWithTag(names::kPlayerTag); }

void listen_treasure_61::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != names::kTreasureBodyTag || start_move) return;
  start_move = true;
  walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, lefRUn);
}

void listen_treasure_61::update() {
  if (istop || !start_move) return;
  if (stopPlayerAtMarker(player.get(), target.get(), WalkForm::Armed, lefRUn)) istop = true;
}
