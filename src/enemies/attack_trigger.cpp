/*
 * Turns an entry into a zone into orders for one enemy; the table row decides what fires it, which
 * enemy obeys and how. The start step finds the player, then onTriggerEnter either orders a throw
 * at once or begins a walk, which update watches and ends. The enemy's controller is looked up
 * afresh for each order.
 */
#include "enemies/attack_trigger.h"

#include "characters/player_queries.h"
#include "core/names.h"
#include "enemies/enemy_managers.h"
#include "enemies/enemy_scene_checks.h"
#include "hazards/walk_to_marker.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {

using R = AttackTriggerRow;

// Values left out take the struct's defaults, so only listern_throw_80 waits and answers the
// spider, and only listenKey77 makes the player walk.
const FamilyRow<R> kTriggers[] = {
    {"listen_player_to_throw", {R::FiresOn::PlayerTag, EnemyClass::Throw, R::Action::Throw}},
    {"listen_throw_attack", {R::FiresOn::KeyName, EnemyClass::Throw, R::Action::Throw}},
    {"listen_throw2_83", {R::FiresOn::PlayerTag, EnemyClass::Throw2, R::Action::Throw}},
    {"move_boss_80", {R::FiresOn::PlayerTag, EnemyClass::Goblin, R::Action::WalkToPlayer}},
    {"listern_throw_80", {R::FiresOn::PlayerTag, EnemyClass::Throw, R::Action::Throw, 0.8f, true}},
    {"listenKey76", {R::FiresOn::KeyName, EnemyClass::Throw, R::Action::ThrowAtTarget}},
    {"listenKey77", {R::FiresOn::KeyName, EnemyClass::Throw, R::Action::ThrowAtTarget, 0, false, true}},
};

}  // namespace

REGISTER_FAMILY(AttackTrigger, kTriggers, t) {
  const R& r = t.settings<R>();
  if (r.action != R::Action::WalkToPlayer) t.field(FIELD(boss));
  if (r.firesOn == R::FiresOn::KeyName) t.field(FIELD(nameKey));
  if (r.action != R::Action::Throw) t.field(FIELD(target));
  if (r.playerWalks) t.field(FIELD(target_move));
  if (r.armAfter > 0) t.field(FIELD(ready));
  if (r.action == R::Action::ThrowAtTarget) t.field(FIELD(start_move));
}
// The value is never read: its initialiser exists to register the "boss" requirement for each
// throwing row. The goblin's row is skipped because start() finds its boss.
[[maybe_unused]] const bool kNeedsThrower = [] {
  for (const auto& row : kTriggers)
    if (row.settings.action != R::Action::WalkToPlayer) requireReference(row.name, "boss");
  return true;
}();

void AttackTrigger::start() {
  player = engine().findWithTag(names::kPlayerTag);
  if (m_row.action == R::Action::WalkToPlayer) boss = engine().findWithTag(names::kBossTag);
  if (m_row.armAfter > 0) {
    // Entries during the wait are dropped, not kept for later.
    ready = false;
    startSequence(waitINitReady());
  }
}

Sequence AttackTrigger::waitINitReady() {
  co_await wait(m_row.armAfter);
  ready = true;
}

void AttackTrigger::onTriggerEnter(Collider& other) {
  if (!ready) return;
  const SceneObject& o = other.gameObject();
  // start_move holds back only the key-fired rows, since && binds tighter than the conditional
  // operator.
  const bool fires = m_row.firesOn == R::FiresOn::PlayerTag ? o.tag == names::kPlayerTag
                                                            : o.name == nameKey && !start_move;
  if (fires) {
    switch (m_row.action) {
      case R::Action::Throw:
        if (player) throwToward(player->position().x);
        break;
      case R::Action::ThrowAtTarget:
        if (target) throwToward(target->position().x);
        break;
      case R::Action::WalkToPlayer:
        goblinWalksToPlayer();
        break;
    }
    // This does not depend on the throw: the player walks even when `target` is unset.
    if (m_row.playerWalks) {
      bool leftRun = false;  // this zone keeps no direction and runs no stop test
      walkPlayerToMarker(player.get(), target_move.get(), WalkForm::Plain, leftRun);
    }
  }
  // The spider is faced by its body (the collider's object), where it is, not its root.
  if (m_row.alsoSpider && o.tag == names::kSpiderBodyTag) throwToward(o.position().x);
}

void AttackTrigger::throwToward(float x) {
  WalkingEnemy* thrower = publishedEnemy(m_row.enemy);
  if (!thrower || !boss) return;
  // A thrower at x 5 turns left for a target at 3; equal x turns it right.
  boss->position().x > x ? thrower->FilpLeft() : thrower->FilpRight();
  thrower->boss_attack();
}

void AttackTrigger::goblinWalksToPlayer() {
  WalkingEnemy* goblin = publishedEnemy(m_row.enemy);
  SceneObject* content = playerContent(player.get());
  if (!goblin || !boss || !content) return;
  // The direction is fixed here because update needs it to know which side of the marker counts as
  // reached.
  m_walkingLeft = boss->position().x > content->position().x;
  m_walkingLeft ? goblin->moveLeft() : goblin->moveRight();
  m_walking = true;
}

void AttackTrigger::update() {
  if (!m_walking || !target || !boss) return;
  const float x = boss->position().x, tx = target->position().x;
  // Walking left from 8 to a marker at 4, the goblin goes on while x is above 4. A marker already
  // behind it ends the walk at the next update.
  if (m_walkingLeft ? x > tx : x < tx) return;
  m_walking = false;
  if (WalkingEnemy* goblin = publishedEnemy(m_row.enemy)) goblin->stopMove();
}
