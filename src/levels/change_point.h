// A zone that moves two objects when an enemy's body (tag "Boss_Body") enters: `poin1` to where
// `point1N` stands and `point2` to where `point2N` stands, again on every such entry. A level
// uses it to shift the markers a patrol or a walk heads for once an enemy has come this far.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class change_point : public Behaviour {
 public:
  Ref<SceneObject> poin1, point2;
  /// Their new places.
  Ref<SceneObject> point1N, point2N;

  void onTriggerEnter(Collider& other) override;
};
