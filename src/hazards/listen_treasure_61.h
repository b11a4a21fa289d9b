// Level 61: the first time the treasure chest lands in this zone the player walks to the marker,
// and stops there (with the sword animation when armed). Later chest contacts change nothing.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class listen_treasure_61 : public Behaviour {
 public:
  /// The marker to walk to, set in the level.
  Ref<SceneObject> target;
  /// The walk has started (a level may preset it).
  bool start_move = false;
  /// The player has been stopped at the marker.
  bool istop = false;
  /// The walk goes left.
  bool lefRUn = false;
  /// The object tagged "Player", found in the start step.
  Ref<SceneObject> player;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
};
