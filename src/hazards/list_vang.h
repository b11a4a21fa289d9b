// A gold zone: a trigger that sets the player walking toward the gold once both the player and a
// gold or diamond particle have entered it, whichever came first. There is no stop: reaching the
// gold wins the level through the player's body rules.
//
// list_vang20 is the same zone, registered under the name its level knows it by.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class list_vang : public Behaviour {
 public:
  /// The last gold or diamond particle that entered; each new one replaces it.
  Ref<SceneObject> target;
  /// The player, once it has entered.
  Ref<SceneObject> player_on;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void walkToTarget();
};
