/*
 * Keeps the latest treasure particle in `target`; the player's branch requires it, which is what
 * makes the order of arrival matter.
 */
#include "levels/lisner_key_open18.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

// Nothing is set in the level: the zone waits for what enters.
REGISTER_TYPE(lisner_key_open18, t) { (void)t; }

void lisner_key_open18::start() { player = engine().findWithTag(names::kPlayerTag); }

void lisner_key_open18::onTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  if (names::isTreasureParticleName(o.name)) {
    target = &o;
    // The direction is worked out anew, so a particle on the other side turns the player round.
    if (player_on) walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, lefRUn);
  }
  if (o.tag == names::kPlayerTag && target) {
    player_on = &o;
    walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, lefRUn);
  }
}
