// A walk zone toward a weapon and then at the enemies: the first weapon (tag "Weapon") to enter
// sends the player, on the plain walk, toward `target` (where the weapon comes to lie); every
// enemy (tag "Boss") that enters becomes the target, and the player walks at it with the sword
// when armed. Each walk ends on the first frame the player reaches or passes its target's x.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class listen_weapon : public Behaviour {
 public:
  /// The marker walked to on the weapon's entry; replaced by each enemy that enters.
  Ref<SceneObject> target;
  /// A walk has started (a level may preset it, which silences the weapon's entry).
  bool start_move = false;
  /// The current walk has been stopped at its target.
  bool istop = false;
  /// The walk goes left.
  bool lefRUn = false;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
};
