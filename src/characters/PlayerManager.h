// Publishes the level's one player controller, so every other behaviour reaches the player
// through PlayerManager::player_move (empty when the level has no player: calls do nothing).
#pragma once
#include "characters/Player_Move.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

class PlayerManager : public Behaviour {
 public:
  /// The running level's player controller. The next level's manager overwrites it; it reads
  /// empty once the player is gone with its scene.
  static Ref<Player_Move> player_move;

  /// The controller to publish; the controller on this object when left unset.
  Ref<Player_Move> mover;

  /// Published before the other behaviours' start steps, which may already command the player.
  int executionOrder() const override { return -50; }
  void start() override;

  static void resetStatics();
};
