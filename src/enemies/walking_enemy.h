// The walking enemies: two bosses, four goblins, two stone throwers and the spider, all driven by
// this one controller, registered under the nine class names, each with its row
// (enemy_kinds.h).
//
// A controller decides nothing by itself: its listeners, patrols, attack triggers, weapons,
// explosives and level scripts call its operations through the class-wide reference its manager
// publishes (Boss_Manager::Boss_Move and so on). It stands, walks at a constant speed, turns,
// strikes and dies; on its class's win levels the death of the last enemy of its search list wins
// the level one second later.
#pragma once
#include "characters/character_body.h"
#include "enemies/enemy_kinds.h"
#include "platform/ref.h"

class WalkingEnemy : public CharacterBody {
 public:
  /// Walking speed, world units per second, the same for every class.
  static constexpr float kWalkSpeed = 0.7f;

  explicit WalkingEnemy(EnemyClass cls);

  /// The enemy's root: turned by its horizontal scale, its trigger colliders switched off at
  /// death. This object when left unset.
  Ref<SceneObject> boss;
  /// Throwers: the stone they hurl (tag "stone_weapon"), harmless until a throw arms it, and
  /// again if the thrower dies with it in hand.
  Ref<SceneObject> Stone;
  float speed = kWalkSpeed;

  const EnemyRow& row() const { return *m_row; }

  void moveLeft();
  void moveRight();
  void stopMove();
  /// Faces left by the sign of the root's horizontal scale (plus; the spider minus).
  void FilpLeft();
  void FilpRight();
  /// Strikes where it stands; throwers arm and hurl their stone.
  void boss_attack();
  /// Has taken a weapon: gloats and stands.
  void player_collect_Weapon();
  /// The enemy is killed (whatever the name says).
  void player_Get_Die();
  /// No enemy of this class's search tags is alive.
  bool is_findAll_Boss_Die() const;

  /// Walk requests and the per-frame walk are ignored for good (dead; the first goblin after
  /// its strike).
  bool stoppedForGood() const;
  /// Killed at least once (for tests and the scene checks).
  bool isDead() const { return m_dead; }

  void start() override;
  void update() override;

 private:
  Sequence waitWasChem();
  Sequence waitToShowWin();

  /// Throwers and the spider ignore every operation once dead.
  bool ignoresEverything() const { return m_row->deadIgnoresAll && stoppedForGood(); }
  void raisePatrolFlag(PatrolRaise on);
  void setSortingOrder(int order);
  void setStoneArmed(bool armed);
  /// The stone passes through its own thrower, solid body and triggers.
  void passThroughOwnStone();
  /// The stone has left the hand and flies (or lies) as a body of its own.
  bool stoneThrown() const;
  /// Death step: every trigger collider on `boss` and its active descendants becomes a disabled
  /// non-trigger (its listeners fall silent; the death checks count it dead).
  void silenceColliders();

  const EnemyRow* m_row;
  /// Set at death (and by the first goblin's strike); never cleared.
  bool STOP_MOVE_ALL = false;
  bool m_dead = false;
};

/// The spider's class-wide state (its controller is the WalkingEnemy registered as
/// "Spider_MOVE").
struct Spider_MOVE {
  /// The spider is dead. Cleared by the spider's start step, set by its death.
  static inline bool IS_BOSS_DIE = false;
};
