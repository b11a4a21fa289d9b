// Publishes the level's girl, so every rule reaches her through Girl_Manager::Girl_Move (empty
// in levels without her: calls do nothing). Her cry greets the level as it starts.
#pragma once
#include "characters/Girl_Move.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

class Girl_Manager : public Behaviour {
 public:
  /// The running level's girl. The next level's manager overwrites it; it reads empty once
  /// she is gone with her scene.
  static Ref<::Girl_Move> Girl_Move;

  /// The controller to publish; the one on this object when left unset.
  Ref<::Girl_Move> mover;

  int executionOrder() const override { return -50; }
  void start() override;

  static void resetStatics();
};
