// The player character's controller. It reads no input: other behaviours command it through
// PlayerManager::player_move (walk, stop, turn, die, celebrate, pick up a sword, attack).
#pragma once
#include "characters/character_body.h"
#include "platform/ref.h"

/// The body (m_rigidbody, m_Animator, move_index, the stuck-check window, FilpLeft/FilpRight)
/// is the shared CharacterBody; the player faces left at a negative horizontal scale.
class Player_Move : public CharacterBody {
 public:
  /// Walking speed, world units per second.
  static constexpr float speed = 0.7f;
  /// Vertical speed of the hop a stuck walk ends in.
  static constexpr float MoveUp = 2.0f;

  /// The player's root object (tag "Player"); its child "contentPlayer" has the animator.
  Ref<SceneObject> player;

  /// True once the player has died by either death; the toolbar refuses a reload meanwhile.
  bool DIE_PLAYER = false;
  /// True while a sword attack runs.
  bool LOCK_ACTION = false;

  void moveLeft();
  void moveLeft(float x);
  void moveLeft_sword();
  void moveRight();
  void moveRight_sword();
  void stopMove();
  void stopMove_Sword();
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

  /// Set when an outcome animation has taken over; blocks walking commands and the walk.
  bool STOP_MOVE_ALL = false;
};
