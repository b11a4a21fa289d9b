// The treasure chest (tag "treasure_body"). It opens when the player's body reaches it — the win
// itself is the player's body rule — and melts when lava reaches it, which fails the level.
//
// The chest keeps reacting: every new touch of the player's body opens it and shows the effect
// again; every lava particle starts another melt (so the death and the fail may be asked twice).
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class box_treasure_listner : public Behaviour {
 public:
  /// Shown 0.3 s after the chest opens (the open lid, the sparkle); inactive until then.
  Ref<SceneObject> effect;

  void onTriggerEnter(Collider& other) override;

 private:
  /// Opened: the effect and the coin cue after 0.3 s.
  Sequence waitshowEffect();
  /// Melted: the chest is gone after 1 s.
  Sequence waiToDestoy();
  /// Melted: the player's oh-no death and the fail after 0.5 s.
  Sequence waitToFail();
  void playState(const char* state);
};
