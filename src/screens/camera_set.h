// Keeps the world camera's picture at the portrait 1:2 shape on any screen: full width at the
// top of a taller screen, full height and centred on a wider one.
#pragma once
#include "platform/behaviour.h"
#include "platform/vec.h"

class camera_set : public Behaviour {
 public:
  void start() override;

  /// The viewport (fractions of the screen, from the bottom left) for a screen of this size.
  static Rect fitViewport(Vec2 screenPixels);
};
