// The player character's controller. It reads no input: other behaviours command it through
// PlayerManager::player_move (walk, stop, turn, die, celebrate, pick up a sword, attack).
#pragma once
#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/ref.h"
#include "platform/render/render_components.h"
#include "platform/vec.h"

class Player_Move : public Behaviour {
 public:
  /// Walking speed, world units per second.
  static constexpr float speed = 0.7f;
  /// Vertical speed of the hop a stuck walk ends in.
  static constexpr float MoveUp = 2.0f;

  /// The dynamic body of the player's root.
  Ref<Rigidbody> m_rigidbody;
  /// The animator of the root's child "contentPlayer".
  Ref<Animator> m_Animator;
  /// The player's root object (tag "Player").
  Ref<SceneObject> player;

  /// True once the player has died by either death; the toolbar refuses a reload meanwhile.
  bool DIE_PLAYER = false;
  /// True while a sword attack runs.
  bool LOCK_ACTION = false;

  /// 0 standing, 1 walking left, 2 walking right.
  int move_index = 0;
  /// A stuck-check window is open since time_start_check, when the body stood at checkPoint.
  bool start_check = false;
  Vec2 checkPoint{0, 0};
  double time_start_check = 0;

  void moveLeft();
  void moveLeft(float x);
  void moveLeft_sword();
  void moveRight();
  void moveRight_sword();
  void stopMove();
  void stopMove_Sword();
  void FilpLeft();
  void FilpRight();
  /// One step of the stuck check; run by the per-frame walk.
  void Jump();
  void player_Get_Die();
  void player_Get_Die_OH_NO();
  void player_Get_WIN();
  void player_Get_WIN_Help_Girl();
  void player_collect_Weapon();
  void player_Fight_Boss();

  /// An outcome animation has taken over (read by tests and tools; the rules use the operations).
  bool stopMoveAll() const { return STOP_MOVE_ALL; }

  void start() override;
  void update() override;

 private:
  Sequence lockACtionPlayer(float second);
  Sequence waitWasChem();
  Sequence wait_time_to_idle();

  void play(const char* state);
  void setVelocity(Vec2 v);
  Vec2 velocity() const;
  /// move_index 0 and no velocity at all.
  void stopBody();
  /// The root's first collider off and the body kinematic: nothing pushes the player any more.
  void freezeBody();

  /// Set when an outcome animation has taken over; blocks walking commands and the walk.
  bool STOP_MOVE_ALL = false;
};
