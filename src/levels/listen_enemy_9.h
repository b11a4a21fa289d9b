// The first boss's level: a zone that the player, the treasure and the boss walk or fall into.
//
// The player entering while the sword still lies there is sent away from the sword's side; once
// the sword is gone and the player holds none, the boss is sent toward the player. The first
// treasure particle in the zone sends an armed player away from its side; the boss ("Boss1")
// entering sends an armed player away from its side, else the boss toward the lying sword (once).
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class listen_enemy_9 : public Behaviour {
 public:
  /// The first treasure particle that entered (empty until one does).
  Ref<SceneObject> target;
  /// The boss whose position is read.
  Ref<SceneObject> boss1;
  /// The sword lying in the level.
  Ref<SceneObject> weapon;
  /// The player (tag "Player"), found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  /// The boss's arrival has been handled.
  bool readCheck = false;
};
