// The patrols: one behaviour, a row per patrol class, that walks a goblin, a thrower or the spider
// back and forth between two markers from the start of the level until the enemy's controller
// raises the class-wide STOP_MOVE flag of the patrol (when it stops, strikes or takes a weapon).
//
// The patrol sits on the enemy it walks, so its own x is the enemy's. It turns only once a marker
// is reached or passed, so the enemy overshoots each marker by one frame's walk. The request is
// repeated every frame; the controller keeps the walk state running and ignores the request once
// its enemy is dead (or, for the first goblin, has struck).
#pragma once
#include "enemies/enemy_kinds.h"
#include "platform/behaviour.h"
#include "platform/ref.h"

struct PatrolRow {
  PatrolClass patrol;
  /// The enemy class whose published controller the patrol walks.
  EnemyClass enemy;
  /// The first walk request goes out in the start step (else on the first frame).
  bool walksAtStart;
  /// Writes its x and the left marker's x to the per-frame debug log.
  bool logsEveryFrame;
  /// Writes "xxStart" to the debug log in its start step.
  bool logsStart;
};

class EnemyPatrol : public Behaviour {
 public:
  explicit EnemyPatrol(PatrolRow row) : m_row(row) {}

  Ref<SceneObject> point_left;
  Ref<SceneObject> point_right;
  /// The direction of the first walk (true: left); from then on the current direction.
  bool start_move_left = false;

  const PatrolRow& row() const { return m_row; }

  /// After the controllers' start steps, which stand their enemy still and bind its animator.
  int executionOrder() const override { return 10; }
  void start() override;
  void update() override;

 private:
  void requestWalk();

  PatrolRow m_row;
};
