// The player's head sensor: a rolling rock or a mace landing on the head kills the player and
// fails the level at once, every time one touches. It is a trigger child of the player, off
// unless a level switches it on.
#pragma once
#include "platform/behaviour.h"

class head_layer_listen : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override;
};
