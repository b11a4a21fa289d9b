// The attack triggers: zones placed in a level that set an enemy on the player. One behaviour, a
// row per trigger class. A thrower's trigger turns its thrower toward its target (the player, the
// spider, or a marker) and makes it throw, on every new entry (a dead thrower ignores both); the
// goblin's trigger sends the first goblin walking toward the player. The pin-fired throwers of
// levels 76 and 77 are rows too: a pin passing turns the thrower toward `target` and it throws,
// and on level 77 the player walks off to `target_move` at the same time.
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
  /// Throw at the player, throw toward the `target` marker, or (the first goblin) walk toward
  /// the player.
  enum class Action { Throw, ThrowAtTarget, WalkToPlayer } action;
  /// Seconds from the start step before the zone listens (`ready`); 0: from the start.
  float armAfter = 0;
  /// The spider's body (tag "tag_spider_boss") entering sets it off too, and the thrower faces it.
  bool alsoSpider = false;
  /// The player walks to `target_move` (plain) when the zone fires.
  bool playerWalks = false;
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
  /// The marker the player walks to (level 77).
  Ref<SceneObject> target_move;
  /// The zone listens (a row with a wait at the start is deaf until then).
  bool ready = true;
  /// Never set: the pin-fired throwers throw on every pass while it is false.
  bool start_move = false;

  const AttackTriggerRow& row() const { return m_row; }

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void throwToward(float x);
  void goblinWalksToPlayer();
  Sequence waitINitReady();

  AttackTriggerRow m_row;
  /// The goblin walks toward the player and has not reached `target` yet.
  bool m_walking = false;
  bool m_walkingLeft = false;
};
