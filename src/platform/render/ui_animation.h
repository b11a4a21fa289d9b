// UI that moves: clips of keyframes, kept as data, that an animator's states (or a button's
// clicks) play on a panel, a button or a hand.
//
//   { "type": "UIAnimation", "clips": "ui_panel" }        → assets/anim/ui_panel.json
//
//   { "states": {
//       "open":  { "length": 0.25, "scale": [[0, 0.6], [0.18, 1.06], [0.25, 1]],
//                  "alpha": [[0, 0], [0.12, 1]] },
//       "slide": { "length": 1.2, "loop": true, "position": [[0, 0, 0], [0.6, -150, -40], [1.2, 0, 0]] },
//       "press": { "length": 0.16, "scale": [[0, 1], [0.06, 0.86], [0.16, 1]], "then": "idle" } },
//     "bools": [ { "bool": "isclose", "value": true, "play": "close" } ],
//     "press": "press" }
//
// Tracks, each a list of [time, values…] keyframes sampled linearly (held before the first and
// after the last): "position" [t, dx, dy] added to the rest position (in the parent's units:
// canvas units for UI), "scale" [t, s] or [t, sx, sy] times the rest scale, "rotation" [t, degrees]
// added to the rest rotation, and "alpha" [t, a] times the rest opacity of every image, text and
// sprite of the object and below. A state the file does not name leaves the object at rest.
//
// The clip played is the state of the object's Animator; "bools" let the animator's booleans
// switch it ("isclose" → "close"). Without an Animator the object plays its own states, starting
// at "initial" (default "idle"); "press" names the state a click of the object's UIButton plays.
// A state that does not loop may name the state it goes on to ("then") when it ends.
//
// Each tick (step 6 of Engine::step, so an ad holding the game holds the UI too) the pose is
// applied to the object's transform and colours. An object that is shown again starts afresh,
// as a phone's UI does: the animator's booleans of the file are cleared and its first state
// plays from the start.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/vec.h"

class Animator;
struct UiClipSet;

class UIAnimation : public Component {
 public:
  /// The clip file: assets/anim/<clips>.json.
  std::string clips;

  /// The state whose clip plays now, and seconds into it.
  const std::string& state() const { return m_state; }
  double stateTime() const;

  /// Applies this tick's pose (called by the tick through animateUi).
  void animate();

  void attached() override;
  void detached() override;

 private:
  struct Tinted {
    Ref<Component> component;
    float baseAlpha;
  };
  void enter(const std::string& state);
  void captureRest();
  void applyPose(double t);
  Animator* animator();

  std::shared_ptr<const UiClipSet> m_set;
  bool m_loaded = false;
  bool m_wasShown = false;
  std::string m_state;
  double m_enteredAt = 0;
  unsigned m_seenClicks = 0;
  // The rest pose, taken when the object is first shown.
  bool m_restTaken = false;
  Vec3 m_restPosition{};
  Vec3 m_restScale{1, 1, 1};
  float m_restRotation = 0;
  std::vector<Tinted> m_tinted;
};

/// Animates every UIAnimation of the running engine (called by the tick).
void animateUi();

/// Checks every clip file under assets/anim and every clip file a scene or template names;
/// returns one line per error (also run by `pinfall validate`).
std::vector<std::string> validateUiClips();
