/*
 * Stores whichever of weapon and player arrives first, and the arrival of the other starts the
 * walk. Later entries start it again with a fresh direction.
 */
#include "levels/listener_player.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

// The level may name the weapon; else the zone waits for one to enter.
REGISTER_TYPE(listener_player, t) { t.field(FIELD(target)); }

void listener_player::start() { player = engine().findWithTag(names::kPlayerTag); }

void listener_player::onTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  if (o.tag == names::kWeaponTag) {
    target = &o;
    if (player_on) walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, lefRUn);
  }
  if (o.tag == names::kPlayerTag) {
    player_on = &o;
    if (target) walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, lefRUn);
  }
  // The enemy is passed directly and `target` is kept, so the player's next entry heads for the
  // weapon again.
  if (o.tag == names::kBossTag) walkPlayerToMarker(player.get(), &o, WalkForm::Armed, lefRUn);
}
