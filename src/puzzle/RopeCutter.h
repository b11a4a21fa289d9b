// Cuts chains by swiping: while the pointer is held, the link under it is destroyed, one per
// frame at most. The pointer's path since the last frame counts, so a fast swipe that crosses a
// chain between two frames still cuts it; the point itself is looked at first.
//
// Every collider at a point is looked through, so a trigger zone or a wall drawn over a chain
// does not hide its links. A press that begins on a button or a panel cuts nothing.
#pragma once
#include "platform/behaviour.h"
#include "platform/vec.h"

class Collider;

class RopeCutter : public Behaviour {
 public:
  void update() override;

  /// The first collider tagged "Link" at a world point, or null.
  static Collider* linkAt(Vec2 point);
  /// The first link met going from `from` to `to` (the point `to` first), or null.
  static Collider* linkAlong(Vec2 from, Vec2 to);

 private:
  bool m_hadPoint = false;
  Vec2 m_lastPoint{};
};
