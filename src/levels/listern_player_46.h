// A zone of level 46: every entry of the player sends it, with the sword when armed, toward
// `target`. No stop test: what waits there ends the walk.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class listern_player_46 : public Behaviour {
 public:
  Ref<SceneObject> target;
  /// The player (tag "Player"), found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  /// The player walks left.
  bool lefRUn = false;
};
