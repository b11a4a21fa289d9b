// The zones that act when the player walks into them: one class, a row per name. A row says
// whether the zone acts on the first entry only or on every one, how the player walks to `target`
// (plain, or with the sword when armed), which enemy is sent toward the player and by which x,
// and how the walk stops: never, or at the marker, with the plain stop or the sword's when armed.
//
// A stop test runs only once the player has entered: the once-only zones wait for `start_move`,
// the others hold `istop` true until an entry clears it, and every later entry re-arms it.
#pragma once
#include "enemies/walking_enemy.h"
#include "hazards/walk_to_marker.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

struct PlayerZoneKind {
  /// Only the first entry acts (`start_move`); else every entry does.
  bool once = false;
  WalkForm walk = WalkForm::Plain;
  /// The enemy sent toward the player on each entry, if any.
  enum class Enemy { None, BossTowardPlayerRoot, GoblinTowardPlayer } enemy = Enemy::None;
  /// The walk stops at the marker.
  bool stops = false;
  WalkForm stopForm = WalkForm::Plain;
};

class PlayerZoneWalker : public Behaviour {
 public:
  explicit PlayerZoneWalker(PlayerZoneKind kind) : m_kind(kind) {}

  /// The marker walked to, set in the level.
  Ref<SceneObject> target;
  /// The first entry has been seen (once-only zones).
  bool start_move = false;
  /// The stop test is disarmed while true.
  bool istop = false;
  /// The walk goes left.
  bool lefRUn = false;
  /// The objects tagged "Player" and "Boss", found in the start step.
  Ref<SceneObject> player;
  Ref<SceneObject> boss;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  const PlayerZoneKind& kind() const { return m_kind; }

 private:
  void sendEnemy();

  PlayerZoneKind m_kind;
};
