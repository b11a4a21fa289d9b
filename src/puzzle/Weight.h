// The body at the end of one to three chains: each chain's last link is hinged to it at one of
// three attachment points (top, left side, right side).
#pragma once
#include "platform/behaviour.h"
#include "platform/physics/physics.h"

class Weight : public Behaviour {
 public:
  /// How far below the last link's origin the weight hangs, in the link's units.
  float distanceFromChainEnd = 0.6f;

  /// Hinges this weight to a chain's last link at attachment point `index_rope` (0 top, 1 left
  /// side, 2 right side; any other keeps the joint's default anchors).
  void ConnectRopeEnd(Rigidbody& endRB, int index_rope);
  /// The attachment point of a chain index, in the weight's own units ((0, 0) for an index
  /// outside 0 to 2).
  static Vec2 attachmentPoint(int index_rope);
};
