// The attack triggers: zones placed in a level that set an enemy on the player. One behaviour, a
// row per trigger class. A thrower's trigger turns its thrower toward the player and makes it
// throw, on every new entry (a dead thrower ignores both); the goblin's trigger sends the first
// goblin walking toward the player.
#pragma once
#include <string>

#include "enemies/enemy_kinds.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

struct AttackTriggerRow {
  /// What sets the zone off: an object tagged "Player", or an object named `nameKey`.
  enum class FiresOn { PlayerTag, KeyName } firesOn;
  /// The enemy class commanded.
  EnemyClass enemy;
  /// Throw at the player, or (the first goblin) walk toward it.
  enum class Action { Throw, WalkToPlayer } action;
};

class AttackTrigger : public Behaviour {
 public:
  explicit AttackTrigger(AttackTriggerRow row) : m_row(row) {}

  /// The thrower's object, whose x decides its turn; the goblin's trigger finds its goblin
  /// itself (the first object tagged "Boss").
  Ref<SceneObject> boss;
  /// The name of the object that sets a key-fired zone off.
  std::string nameKey = "key28";
  /// The goblin's trigger: the goblin stops once it reaches this marker's x (none: walks on).
  Ref<SceneObject> target;
  /// The player (tag "Player"), found in the start step.
  Ref<SceneObject> player;

  const AttackTriggerRow& row() const { return m_row; }

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void throwAtPlayer();
  void goblinWalksToPlayer();

  AttackTriggerRow m_row;
  /// The goblin walks toward the player and has not reached `target` yet.
  bool m_walking = false;
  bool m_walkingLeft = false;
};
