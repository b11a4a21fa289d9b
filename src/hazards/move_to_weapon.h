// A zone that starts a race to `target` (a weapon's place, set in the level): the first boss
// (tag "Boss", commanded through Boss_Manager) entering walks toward it, and the player entering
// walks toward it on the plain walk. Nothing here stops either walk: the sword's pickup, an
// enemy's strike or a wall ends them.
//
// Left empty, the target is the other walker: the boss walks at the player, the player at the
// boss. A walker never takes itself as its target, even after the other's entry filled it.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class move_to_weapon : public Behaviour {
 public:
  /// Where both walk to; the other walker when left empty.
  Ref<SceneObject> target;
  /// A walk has started.
  bool start_move = false;
  /// The objects tagged "Player" and "Boss", found in the start step.
  Ref<SceneObject> player;
  Ref<SceneObject> boss;

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void sendBoss();
  void sendPlayer();
};
