#include "enemies/attack_trigger.h"

#include "characters/player_queries.h"
#include "core/names.h"
#include "enemies/enemy_managers.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {

using R = AttackTriggerRow;

const FamilyRow<R> kTriggers[] = {
    {"listen_player_to_throw", {R::FiresOn::PlayerTag, EnemyClass::Throw, R::Action::Throw}},
    {"listen_throw_attack", {R::FiresOn::KeyName, EnemyClass::Throw, R::Action::Throw}},
    {"listen_throw2_83", {R::FiresOn::PlayerTag, EnemyClass::Throw2, R::Action::Throw}},
    {"move_boss_80", {R::FiresOn::PlayerTag, EnemyClass::Goblin, R::Action::WalkToPlayer}},
};

}  // namespace

REGISTER_FAMILY(AttackTrigger, kTriggers, t) {
  const R& r = t.settings<R>();
  if (r.action == R::Action::Throw) t.field(FIELD(boss));
  if (r.firesOn == R::FiresOn::KeyName) t.field(FIELD(nameKey));
  if (r.action == R::Action::WalkToPlayer) t.field(FIELD(target));
}
[[maybe_unused]] const bool kNeedsThrower = [] {
  for (const auto& row : kTriggers)
    if (row.settings.action == R::Action::Throw) requireReference(row.name, "boss");
  return true;
}();

void AttackTrigger::start() {
  player = engine().findWithTag(names::kPlayerTag);
  if (m_row.action == R::Action::WalkToPlayer) boss = engine().findWithTag(names::kBossTag);
}

void AttackTrigger::onTriggerEnter(Collider& other) {
  const SceneObject& o = other.gameObject();
  const bool fires = m_row.firesOn == R::FiresOn::PlayerTag ? o.tag == names::kPlayerTag
                                                            : o.name == nameKey;
  if (!fires) return;
  if (m_row.action == R::Action::Throw)
    throwAtPlayer();
  else
    goblinWalksToPlayer();
}

void AttackTrigger::throwAtPlayer() {
  WalkingEnemy* thrower = publishedEnemy(m_row.enemy);
  if (!thrower || !boss || !player) return;
  boss->position().x > player->position().x ? thrower->FilpLeft() : thrower->FilpRight();
  thrower->boss_attack();
}

void AttackTrigger::goblinWalksToPlayer() {
  WalkingEnemy* goblin = publishedEnemy(m_row.enemy);
  SceneObject* content = playerContent(player.get());
  if (!goblin || !boss || !content) return;
  m_walkingLeft = boss->position().x > content->position().x;
  m_walkingLeft ? goblin->moveLeft() : goblin->moveRight();
  m_walking = true;
}

void AttackTrigger::update() {
  if (!m_walking || !target || !boss) return;
  const float x = boss->position().x, tx = target->position().x;
  if (m_walkingLeft ? x > tx : x < tx) return;
  m_walking = false;
  if (WalkingEnemy* goblin = publishedEnemy(m_row.enemy)) goblin->stopMove();
}
