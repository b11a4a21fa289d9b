// The nine enemy managers: each publishes its level's one controller of its class in the
// class-wide reference Boss_Move (the same field name in every manager), through which every
// listener, patrol, trigger and script commands that enemy. One manager per class, so a level
// holds at most one enemy of each class; a call through an empty reference does nothing.
#pragma once
#include "enemies/walking_enemy.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

template <EnemyClass K>
class EnemyManager final : public Behaviour {
 public:
  using Controller = EnemyController<K>;

  /// The running level's controller of this class. It reads empty once that controller is gone
  /// with its scene; the next level's manager overwrites it.
  static inline Ref<Controller> Boss_Move;

  /// The controller to publish; the controller on this object when left unset.
  Ref<Controller> mover;

  /// Published before the other behaviours' start steps, which may already command the enemy.
  int executionOrder() const override { return -50; }
  void start() override {
    if (!mover) mover = gameObject().getComponent<Controller>();
    Boss_Move = mover;
  }
};

using Boss_Manager = EnemyManager<EnemyClass::Boss>;
using Boss_Manager2 = EnemyManager<EnemyClass::Boss2>;
using Boss_Manager_Golbin = EnemyManager<EnemyClass::Goblin>;
using Boss_Manager_Golbin2 = EnemyManager<EnemyClass::Goblin2>;
using Boss_Manager_Golbin3 = EnemyManager<EnemyClass::Goblin3>;
using Boss_Manager_Golbin4 = EnemyManager<EnemyClass::Goblin4>;
using Boss_Throw_Manager = EnemyManager<EnemyClass::Throw>;
using Boss_Throw_Manager2 = EnemyManager<EnemyClass::Throw2>;
using Spider_Manager = EnemyManager<EnemyClass::Spider>;

/// The published controller of a class, or null (the reference is empty).
WalkingEnemy* publishedEnemy(EnemyClass cls);
