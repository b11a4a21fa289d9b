// A marker on rolling rocks: it reacts to nothing. What a rock kills is decided by the listeners
// of what it hits, through the rock's tag "circle_rock".
#pragma once
#include "platform/behaviour.h"

class roc_listern : public Behaviour {
 public:
  void start() override {}
  void update() override {}
  void onCollisionEnter(Collision&) override {}
};
