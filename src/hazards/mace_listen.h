// The lava trigger of a mace (a child of it). Lava only plays the mace's "destroy" state: the
// mace stays, fails nothing, and kills enemies through its tag "mace_body" alone.
#pragma once
#include "platform/behaviour.h"

class mace_listen : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override;
};
