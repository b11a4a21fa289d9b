// A gold zone that leads the player to the gold, but only when the gold came first: each gold or
// diamond particle entering becomes the marker, and the player entering after one is recorded
// and sent walking to it (and to each later particle). A player who came before any gold is not
// recorded, so gold arriving later leaves the player standing. No stop: the gold wins the level.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class lisner_key_open18 : public Behaviour {
 public:
  /// The last gold or diamond particle that entered.
  Ref<SceneObject> target;
  /// The player, once it entered after the gold.
  Ref<SceneObject> player_on;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;
  bool lefRUn = false;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};
