// The walking enemies: two bosses, four goblins, two stone throwers and the spider, all driven by
// this one controller, configured by their class's row (enemy_kinds.h).
//
// A controller decides nothing by itself: its listeners, patrols, attack triggers, weapons,
// explosives and level scripts call its operations through the class-wide reference its manager
// publishes (Boss_Manager::Boss_Move and so on). It stands, walks at a constant speed, turns,
// strikes and dies; on its class's win levels the death of the last enemy of its search list wins
// the level one second later.
#pragma once
#include "enemies/enemy_kinds.h"
#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/ref.h"
#include "platform/render/render_components.h"

class WalkingEnemy : public Behaviour {
 public:
  /// Walking speed, world units per second, the same for every class.
  static constexpr float kWalkSpeed = 0.7f;

  /// The first rigid body on `boss` or below it; the enemy walks by setting its velocity.
  Ref<Rigidbody> m_rigidbody;
  /// The animator that plays the enemy's states.
  Ref<Animator> m_Animator;
  /// The enemy's root: turned by its horizontal scale, its trigger colliders switched off at death.
  Ref<SceneObject> boss;
  /// Throwers: the stone they hurl (tag "stone_weapon"), harmless until a throw arms it.
  Ref<SceneObject> Stone;
  /// 0 standing, 1 walking left, 2 walking right.
  int move_index = 0;
  float speed = kWalkSpeed;

  /// The spider is dead. Only the spider reads and writes it (Spider_MOVE::IS_BOSS_DIE); its
  /// start step clears it.
  static bool IS_BOSS_DIE;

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

  static void resetStatics();

 protected:
  explicit WalkingEnemy(EnemyClass cls) : m_row(&enemyRow(cls)) {}

 private:
  Sequence waitWasChem();
  Sequence waitToShowWin();

  /// Throwers and the spider ignore every operation once dead.
  bool ignoresEverything() const { return m_row->deadIgnoresAll && stoppedForGood(); }
  void raisePatrolFlag(PatrolRaise on);
  void play(const char* state);
  void setVelocity(Vec2 v);
  Vec2 velocity() const;
  void setSortingOrder(int order);
  void setStoneArmed(bool armed);
  /// Death step: every trigger collider on `boss` and its active descendants becomes a disabled
  /// non-trigger (its listeners fall silent; the death checks count it dead).
  void silenceColliders();

  const EnemyRow* m_row;
  /// Set at death (and by the first goblin's strike); never cleared.
  bool STOP_MOVE_ALL = false;
  bool m_dead = false;
};

/// One controller class per row; they differ only in the row they pass.
template <EnemyClass K>
class EnemyController final : public WalkingEnemy {
 public:
  static constexpr EnemyClass kClass = K;
  EnemyController() : WalkingEnemy(K) {}
};

using Boss_Move = EnemyController<EnemyClass::Boss>;
using Boss_Move2 = EnemyController<EnemyClass::Boss2>;
using Boss_Move_Goblin = EnemyController<EnemyClass::Goblin>;
using Boss_Move_Goblin2 = EnemyController<EnemyClass::Goblin2>;
using Boss_Move_Goblin3 = EnemyController<EnemyClass::Goblin3>;
using Boss_Move_Goblin4 = EnemyController<EnemyClass::Goblin4>;
using Boss_Throw_Move = EnemyController<EnemyClass::Throw>;
using Boss_Throw_Move2 = EnemyController<EnemyClass::Throw2>;
using Spider_MOVE = EnemyController<EnemyClass::Spider>;
