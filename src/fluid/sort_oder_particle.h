// Sets the drawing order of the renderer on its own object once, at start (particle effects and
// other decorations that must sit in front of or behind the scenery).
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"

class sort_oder_particle : public Behaviour {
 public:
  /// The renderer of this object (a sprite, a rig or a visual effect), found at start.
  Ref<Component> MyRenderer;
  /// The sorting order to apply.
  int order = 0;

  void start() override;
};
