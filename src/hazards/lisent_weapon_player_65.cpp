#include "hazards/lisent_weapon_player_65.h"

#include "core/names.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(lisent_weapon_player_65, t) { t.field(FIELD(target)); }

void lisent_weapon_player_65::start() {
  istop = true;
  player = engine().findWithTag(names::kPlayerTag);
}

void lisent_weapon_player_65::onTriggerEnter(Collider& other) {
  SceneObject& o = other.gameObject();
  if (o.tag == names::kBossTag) walkPlayerToMarker(player.get(), &o, WalkForm::Armed, lefRUn);
  if (o.tag == names::kWeaponTag) {
    weap = &o;
    // The walk that starts here needs its stop test again: the player's entry ran it already.
    if (playerS && walkPlayerToMarker(player.get(), target.get(), WalkForm::Armed, lefRUn))
      istop = false;
  }
  if (o.tag == names::kPlayerTag) {
    istop = false;
    playerS = &o;
    if (weap) walkPlayerToMarker(player.get(), target.get(), WalkForm::Armed, lefRUn);
  }
}

void lisent_weapon_player_65::update() {
  if (istop) return;
  if (stopPlayerAtMarker(player.get(), target.get(), WalkForm::Plain, lefRUn)) istop = true;
}
