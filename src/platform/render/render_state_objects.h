// Objects that an animator's states switch on and off: a held sword shown in the armed poses.
//
//   { "type": "AnimatorStateObjects", "states": ["41_ Sword", "42_SwordAttack"],
//     "objects": ["sword_held"] }
//
// While the animator plays one of `states`, the objects named by `objects` (paths below this
// object, "a/b", found active or not) are active; in every other state they are inactive. The
// switch is made in the tick (step 6 of Engine::step, after the updates and timed sequences), each
// time the animator's state differs from the one last applied, so headless runs and the window
// see the same objects, and the rules read them on the next tick. Between two changes of state
// code may switch the objects as it likes. An object may carry several of these for several sets.
// Every switch is a trace event "activate" naming the object and its new active flag.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

class Animator;

class AnimatorStateObjects : public Component {
 public:
  /// The animator states in which the objects are shown.
  std::vector<std::string> states;
  /// Paths of the switched objects below this object.
  std::vector<std::string> objects;

  /// The animator it follows: on this object, else below it (inactive ones too), else above it.
  Animator* animator();
  /// Switches the objects if the animator's state changed since the last switch.
  void apply();

  void attached() override;
  void detached() override;

 private:
  Ref<Animator> m_animator;
  bool m_applied = false;
  std::string m_appliedState;
  bool m_reportedMissing = false;
};

/// Applies every active AnimatorStateObjects of the running engine (called by the tick).
void applyAnimatorStateObjects();
