// The pickup trigger of a sword lying in the level (a child of the sword).
//
// The player touching it takes the sword; lava melts it, which fails the level half a second
// later; an enemy's body touching it takes it away half a second later (unless `skip_body`).
// Only the pickup closes it: lava and enemies can touch it again until it is gone.
#pragma once
#include "platform/behaviour.h"

class sword_listent23 : public Behaviour {
 public:
  /// When true, an enemy body touching the sword leaves it where it is.
  bool skip_body = false;

  bool taken() const { return checkAlready; }

  void onTriggerEnter(Collider& other) override;

 private:
  Sequence waiToDestoy();
  Sequence waitToFail();
  Sequence waiToDestoyWeapon();

  /// The sword (this trigger's parent), or null when the trigger sits at the root.
  SceneObject* sword() const { return gameObject().parent(); }

  bool checkAlready = false;
};
