// Level 65: the player walks (with the sword when armed) to `target` once both the player and a
// weapon (tag "Weapon") have entered this zone, in either order, and stops there with the plain
// stop. An enemy (tag "Boss") entering sends the player toward that enemy instead. The stop test
// runs from the player's entry, so a player that comes first is halted in the zone; the weapon
// coming after restarts the stop test with the walk, so that walk ends at the marker too.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class lisent_weapon_player_65 : public Behaviour {
 public:
  /// The marker to walk to, set in the level.
  Ref<SceneObject> target;
  /// The weapon that entered the zone.
  Ref<SceneObject> weap;
  /// The player, once it entered the zone.
  Ref<SceneObject> playerS;
  /// The player has been stopped at the marker (true until the player enters).
  bool istop = true;
  /// The walk goes left.
  bool lefRUn = false;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
};
