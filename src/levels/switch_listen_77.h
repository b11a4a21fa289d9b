// The switch of level 77: what touches its zone (the spinning pin, the player's body, the rolling
// rock, any enemy whose tag holds "Boss") throws it, and a thrown switch releases the spike board
// that hangs over the level. Each matching test throws it once more; a released board stays
// released.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class switch_listen_77 : public Behaviour {
 public:
  /// The switch's object: its animator plays "on_switch" when thrown.
  Ref<SceneObject> switch_chong;
  /// The hanging spike board: its kinematic body turns dynamic, and it falls.
  Ref<SceneObject> ban_chong;

  void onTriggerEnter(Collider& other) override;

 private:
  void throwSwitch();
};
