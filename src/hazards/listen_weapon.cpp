#include "hazards/listen_weapon.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(listen_weapon, t) {
  t.field(FIELD(target));
  t.field(FIELD(start_move));
}

void listen_weapon::start() { player = engine().findWithTag(names::kPlayerTag); }

void listen_weapon::onTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  // The weapon: once, on the plain walk.
  if (o.tag == names::kWeaponTag && !start_move) {
    start_move = true;
    walkPlayerToMarker(player.get(), target.get(), WalkForm::Plain, lefRUn);
  }
  // An enemy, each time one enters: the player turns to walk at it.
  if (o.tag == names::kBossTag) {
    start_move = true;
    istop = false;
    target = &o;
    walkPlayerToMarker(player.get(), target.get(), WalkForm::Armed, lefRUn);
  }
}

void listen_weapon::update() {
  if (istop || !start_move || !target) return;
  if (stopPlayerAtMarker(player.get(), target.get(), WalkForm::Armed, lefRUn)) istop = true;
}
