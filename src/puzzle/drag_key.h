// Pins: bars that hold matter apart until the player presses and releases them; then they slide on
// their own toward a target point. Three kinds share one model:
//  - drag_key_1: a fast one-way pin; it stays on its target;
//  - drag_key_collider: a two-way pin that starts only from rest and bounces back to rest when it
//    strikes another pin;
//  - drag_key_spin: a slow two-way pin.
// Two-way pins swap their rest and their target on arrival, so the next pull slides them back.
// Other rules recognise pins by their object names, which contain "key".
#pragma once
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/vec.h"

/// What tells one kind of pin from another: the row each pin name is registered with.
struct DragKeyKind {
  /// Slide speed, world units per second.
  float speed;
  enum class Arrival {
    Never,    ///< stays sliding on its target
    InSpace,  ///< arrives within 0.1 of the target, depth included
    InPlane,  ///< arrives within 0.1 of the target in x and y
  } arrival;
  /// Starts only from rest and bounces back to rest when it strikes another pin; its press pulse
  /// is not repeated by a second press.
  bool bouncesOffPins = false;
};

/// Every pin, whichever of the names "drag_key_1", "drag_key_collider", "drag_key_spin" it was
/// created under.
class DragKey : public Behaviour {
 public:
  explicit DragKey(const DragKeyKind& kind) : speed(kind.speed), m_kind(kind) {}

  /// Where the pin rests: its start position at depth -3; two-way pins move it on arrival.
  Vec3 startPoint{0, 0, 0};
  /// The tutorial overlay (tag "canvas_huong_dan"), hidden by the first press; may be absent.
  Ref<SceneObject> canvasHuongDan;
  /// Where the pin slides to (set in the level).
  Ref<SceneObject> targetPoint;
  /// Slide speed of this kind, world units per second.
  float speed;
  /// The pin is sliding.
  bool move_open = false;
  /// Bouncing pins: 1 while the pin is shown enlarged by a press, else 0.
  int scale = 0;
  /// Bouncing pins: strike marker shown for 0.3 s when the pin strikes another pin.
  Ref<SceneObject> hit;

  const DragKeyKind& kind() const { return m_kind; }

  void start() override;
  void update() override;
  void onPointerDown() override;
  void onPointerUp() override;
  void onCollisionEnter(Collision& collision) override;

 private:
  void hideTutorial();
  /// Grows (+1) or shrinks (-1) the pin's scale by 0.1 in x and y: the press pulse.
  void pulse(int direction);
  void playOpenSound();
  /// The pin's position in the plane is within 0.1 of its rest (0.1 itself counts).
  bool atRest() const;
  void slide();
  bool arrived() const;
  /// Rest and target trade places: the pin sits on the target, the target where the pin rested.
  void swap();
  Sequence show_off_hit();

  DragKeyKind m_kind;
};
