// Shows a level button of the level choice as locked while its level lies beyond the furthest
// level reached (or is not shipped): the button takes no press, its face greys and its padlock
// shows.
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/vec.h"

class lock_level_button : public Behaviour {
 public:
  /// The padlock drawn over the button, hidden while the level is open.
  Ref<SceneObject> lockIcon;
  /// The button's face while locked.
  Color lockedColor{0.45f, 0.45f, 0.45f, 1};

  void start() override;
};
