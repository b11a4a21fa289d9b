// A zone of level 82 that sends the goblins at the player: the third goblin when its own body
// (tag "Boss3") enters, the first when the player enters. Both walks go toward the player's x
// from the x of the object tagged "Boss", whichever goblin walks; with no such object, neither.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class listner_boss_82 : public Behaviour {
 public:
  /// The player (tag "Player") and the enemy whose x is read (tag "Boss"), found at start.
  Ref<SceneObject> player;
  Ref<SceneObject> boss;

  void start() override;
  void onTriggerEnter(Collider& other) override;
};
