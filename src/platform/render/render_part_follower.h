// An object carried by a part of a rigged character: a thrower's stone in its hand.
//
//   { "type": "RigPartFollower", "target": {"ref": "thrower"}, "part": "stone",
//     "releaseState": "Attack", "releaseTime": 0.45 }
//
// Each tick, after the animator (step 6 of Engine::step, after the updates, the timed sequences
// and the state switches), the object takes the world position, and with `followRotation` the
// rotation, of the named part of the rig drawn by `target` (its RigRenderer, on it or below it),
// posed exactly as the renderer poses it. A kinematic body on the object travels there over the
// next physics step, so what the part sweeps through is touched headless too.
//
// With a `releaseState`, the object is let go once that state has played `releaseTime` seconds
// (clip time): from then on the follower leaves it alone for good, and its rigidbody, if any,
// becomes dynamic with the part's velocity at that moment, so the stone flies on under gravity.
// When the target is removed the object stays where it was.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/vec.h"

class SceneObject;

class RigPartFollower : public Component {
 public:
  /// The object whose rig carries the part.
  Ref<SceneObject> target;
  /// The part's name in that rig.
  std::string part;
  bool followRotation = true;
  /// The state that throws the object (empty: never let go).
  std::string releaseState;
  /// Seconds into `releaseState` (clip time) at which it is let go.
  float releaseTime = 0;

  bool released() const { return m_released; }
  /// One tick: takes the part's pose, or lets go.
  void follow();

  void attached() override;
  void detached() override;

 private:
  bool m_released = false;
  bool m_reported = false;
  void report(const std::string& what);
};

/// Moves every active RigPartFollower of the running engine (called by the tick).
void followRigParts();
