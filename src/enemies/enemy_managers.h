// The nine enemy managers: one class registered under the nine manager names. Each publishes its
// level's one controller of its enemy class in that manager's class-wide reference Boss_Move
// (the same field name for every manager), through which every listener, patrol, trigger and
// script commands that enemy. One reference per class, so a level holds at most one enemy of
// each class; a call through an empty reference does nothing.
#pragma once
#include "enemies/walking_enemy.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

/// The class-wide state of one manager name.
template <EnemyClass K>
struct EnemyReference {
  /// The running level's controller of this class. It reads empty once that controller is gone
  /// with its scene; the next level's manager overwrites it.
  static inline Ref<WalkingEnemy> Boss_Move;
};

using Boss_Manager = EnemyReference<EnemyClass::Boss>;
using Boss_Manager2 = EnemyReference<EnemyClass::Boss2>;
using Boss_Manager_Golbin = EnemyReference<EnemyClass::Goblin>;
using Boss_Manager_Golbin2 = EnemyReference<EnemyClass::Goblin2>;
using Boss_Manager_Golbin3 = EnemyReference<EnemyClass::Goblin3>;
using Boss_Manager_Golbin4 = EnemyReference<EnemyClass::Goblin4>;
using Boss_Throw_Manager = EnemyReference<EnemyClass::Throw>;
using Boss_Throw_Manager2 = EnemyReference<EnemyClass::Throw2>;
using Spider_Manager = EnemyReference<EnemyClass::Spider>;

/// The class-wide reference of a class's manager.
Ref<WalkingEnemy>& enemyReference(EnemyClass cls);
/// The published controller of a class, or null (the reference is empty).
inline WalkingEnemy* publishedEnemy(EnemyClass cls) { return enemyReference(cls).get(); }

class EnemyManager final : public Behaviour {
 public:
  explicit EnemyManager(EnemyClass cls) : m_class(cls) {}

  /// The controller to publish; the controller of this class on this object when left unset.
  Ref<WalkingEnemy> mover;

  EnemyClass enemyClass() const { return m_class; }

  /// Published before the other behaviours' start steps, which may already command the enemy.
  int executionOrder() const override { return -50; }
  void start() override;

 private:
  EnemyClass m_class;
};
