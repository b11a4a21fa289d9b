// The body every walking character shares: the player now, the girl and the enemies too. It turns
// the root object by the sign of its horizontal scale, walks by holding a horizontal speed while
// gravity keeps the vertical one, stops, freezes, and can hop when a walk is stuck.
//
// A controller derives from CharacterBody, binds its root, rigid body and animator in its start
// step, and calls the body's steps from its own operations:
//
//   class Boss_Move : public CharacterBody {
//    public:
//     Boss_Move() : CharacterBody(Facing::LeftIsPositive) {}
//     void start() override { bindBody(boss.get(), findAnimator(), findRigidbody()); }
//     void moveLeft() { if (!STOP_MOVE_ALL) { FilpLeft(); play("Run"); move_index = 1; } }
//     void update() override { if (!STOP_MOVE_ALL) walkStep(speed); }
//   };
#pragma once
#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/ref.h"
#include "platform/render/render_components.h"
#include "platform/vec.h"

class CharacterBody : public Behaviour {
 public:
  /// Which sign of the root's horizontal scale makes the character face left (it depends on
  /// which way its art was drawn).
  enum class Facing { LeftIsNegative, LeftIsPositive };

  /// The root's dynamic rigid body: the character walks by setting its velocity.
  Ref<Rigidbody> m_rigidbody;
  /// The animator that plays the character's states.
  Ref<Animator> m_Animator;
  /// 0 standing, 1 walking left, 2 walking right.
  int move_index = 0;

  /// Hop when stuck (characters that hop): a window is open since time_start_check, when the
  /// body stood at checkPoint.
  bool start_check = false;
  Vec2 checkPoint{0, 0};
  double time_start_check = 0;

  /// Turns the character to face left or right, keeping the size of its scale.
  void FilpLeft();
  void FilpRight();
  /// The root object the body turns and freezes (null before bindBody).
  SceneObject* bodyRoot() const { return m_root.get(); }

 protected:
  explicit CharacterBody(Facing facing = Facing::LeftIsNegative) : m_facing(facing) {}

  void bindBody(SceneObject* root, Animator* animator, Rigidbody* rigidbody);

  /// Asks the animator for a state (the state already playing keeps running).
  void play(const char* state);
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  /// The per-frame walk: by move_index, the horizontal velocity becomes -speed or +speed and
  /// the vertical one stays. Returns true when the character is walking.
  bool walkStep(float speed);
  /// move_index 0 and no velocity at all.
  void stopBody();
  /// The root's first collider off and the body kinematic: nothing pushes the character any more.
  void freezeBody();
  /// One step of the stuck check, run on every walking frame: windows last a little over
  /// `windowSeconds`; a window in which the body advanced less than `distance` horizontally ends
  /// in a hop of vertical speed `hopSpeed`.
  void hopWhenStuck(double windowSeconds, float distance, float hopSpeed);

 private:
  void face(bool left);

  Facing m_facing;
  Ref<SceneObject> m_root;
};
