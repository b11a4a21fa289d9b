#include "enemies/walking_enemy.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "core/GameManagerTarvex.h"
#include "core/Triger_Win_Fail.h"
#include "platform/engine.h"
#include "platform/type_registry.h"

namespace {

/// The blow of a strike sounds this long after it began.
constexpr float kSwingDelay = 0.3f;
/// The last enemy's death wins this long after it.
constexpr float kWinDelay = 1.0f;

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }

/// Every collider on `object` and its active descendants.
void collectColliders(SceneObject& object, std::vector<Collider*>& out) {
  for (Collider* c : object.getComponents<Collider>()) out.push_back(c);
  for (SceneObject* child : object.children())
    if (child->activeSelf()) collectColliders(*child, out);
}

}  // namespace

bool WalkingEnemy::IS_BOSS_DIE = false;

#define REGISTER_ENEMY_CONTROLLER(T)                                          \
  REGISTER_TYPE(T, t) {                                                       \
    t.field("boss", &WalkingEnemy::boss);                                     \
    if (enemyRow(T::kClass).throwsStone) t.field("Stone", &WalkingEnemy::Stone); \
  }

REGISTER_ENEMY_CONTROLLER(Boss_Move)
REGISTER_ENEMY_CONTROLLER(Boss_Move2)
REGISTER_ENEMY_CONTROLLER(Boss_Move_Goblin)
REGISTER_ENEMY_CONTROLLER(Boss_Move_Goblin2)
REGISTER_ENEMY_CONTROLLER(Boss_Move_Goblin3)
REGISTER_ENEMY_CONTROLLER(Boss_Move_Goblin4)
REGISTER_ENEMY_CONTROLLER(Boss_Throw_Move)
REGISTER_ENEMY_CONTROLLER(Boss_Throw_Move2)
REGISTER_ENEMY_CONTROLLER(Spider_MOVE)
REGISTER_STATIC_RESET(&WalkingEnemy::resetStatics);

void WalkingEnemy::resetStatics() { IS_BOSS_DIE = false; }

void WalkingEnemy::start() {
  if (!boss) boss = &gameObject();
  // The rows say where each kind keeps its animator; on this or below it covers both.
  m_Animator = boss->getComponentInChildren<Animator>();
  m_rigidbody = boss->getComponentInChildren<Rigidbody>();
  move_index = 0;
  if (m_row->throwsStone) {
    setStoneArmed(false);
    STOP_MOVE_ALL = false;
  }
  if (m_row->spider) IS_BOSS_DIE = false;
}

void WalkingEnemy::update() {
  if (stoppedForGood()) return;
  if (move_index == 1)
    setVelocity({-speed, velocity().y});
  else if (move_index == 2)
    setVelocity({speed, velocity().y});
}

bool WalkingEnemy::stoppedForGood() const { return m_row->spider ? IS_BOSS_DIE : STOP_MOVE_ALL; }

// -- walking ----------------------------------------------------------------------------------

void WalkingEnemy::moveLeft() {
  if (stoppedForGood()) return;
  FilpLeft();
  play(m_row->walk);
  move_index = 1;
}

void WalkingEnemy::moveRight() {
  if (stoppedForGood()) return;
  FilpRight();
  play(m_row->walk);
  move_index = 2;
}

void WalkingEnemy::stopMove() {
  if (ignoresEverything()) return;
  raisePatrolFlag(PatrolRaise::StopGloatAttack);
  move_index = 0;
  play(m_row->idle);
  setVelocity({0, 0});
}

void WalkingEnemy::FilpLeft() {
  if (ignoresEverything() || !boss) return;
  Vec3 s = boss->localScale();
  float x = m_row->spider ? -std::fabs(s.x) : std::fabs(s.x);
  boss->setLocalScale({x, s.y, s.z});
}

void WalkingEnemy::FilpRight() {
  if (ignoresEverything() || !boss) return;
  Vec3 s = boss->localScale();
  float x = m_row->spider ? std::fabs(s.x) : -std::fabs(s.x);
  boss->setLocalScale({x, s.y, s.z});
}

// -- striking and gloating --------------------------------------------------------------------

void WalkingEnemy::boss_attack() {
  if (ignoresEverything()) return;
  raisePatrolFlag(PatrolRaise::StopGloatAttack);
  raisePatrolFlag(PatrolRaise::AttackOnly);
  if (m_row->throwsStone) {
    // The throw: the "Attack" animation carries the armed stone toward the side it faces.
    setStoneArmed(true);
    play(m_row->attack);
    move_index = 0;
    setVelocity({0, 0});
    return;
  }
  play(m_row->attack);
  startSequence(waitWasChem());
  move_index = 0;
  setVelocity({0, 0});
  if (m_row->attackOrder) setSortingOrder(*m_row->attackOrder);
  if (m_row->attackFreezes) STOP_MOVE_ALL = true;
}

void WalkingEnemy::player_collect_Weapon() {
  if (ignoresEverything()) return;
  raisePatrolFlag(PatrolRaise::StopGloatAttack);
  sound()->PlayBoss_SMILE();
  play(m_row->idle);
  move_index = 0;
  setVelocity({0, 0});
}

// -- death ------------------------------------------------------------------------------------

void WalkingEnemy::player_Get_Die() {
  if (m_row->spider) {
    if (IS_BOSS_DIE) return;
    IS_BOSS_DIE = true;
  } else if (ignoresEverything()) {
    return;
  }
  // A stone still in flight hits nothing once its thrower is dead.
  if (m_row->throwsStone) setStoneArmed(false);
  m_dead = true;
  if (m_row->deathCue) (sound()->*(m_row->deathCue))();
  STOP_MOVE_ALL = true;
  move_index = 0;
  play(m_row->death);
  setVelocity({0, 0});
  silenceColliders();
  if (m_row->deathOrder) setSortingOrder(*m_row->deathOrder);

  const auto& levels = m_row->winLevels;
  int level = GameManagerTarvex::getCurrentLevel();
  if (std::find(levels.begin(), levels.end(), level) != levels.end() && is_findAll_Boss_Die())
    startSequence(waitToShowWin());
}

bool WalkingEnemy::is_findAll_Boss_Die() const {
  for (const char* tag : m_row->searchTags)
    for (SceneObject* enemy : engine().findAllWithTag(tag)) {
      std::vector<Collider*> colliders;
      collectColliders(*enemy, colliders);
      for (Collider* c : colliders)
        if (c->isTrigger) return false;
    }
  return true;
}

void WalkingEnemy::silenceColliders() {
  if (!boss) return;
  std::vector<Collider*> colliders;
  collectColliders(*boss, colliders);
  for (Collider* c : colliders)
    if (c->isTrigger) {
      c->isTrigger = false;
      c->setEnabled(false);
    }
}

// -- sequences --------------------------------------------------------------------------------

Sequence WalkingEnemy::waitWasChem() {
  co_await wait(kSwingDelay);
  sound()->PlaySide_sWord();
}

Sequence WalkingEnemy::waitToShowWin() {
  co_await wait(kWinDelay);
  if (auto* player = PlayerManager::player_move.get()) player->player_Get_WIN();
  Triger_Win_Fail::WIN_FLAG = true;
}

// -- body -------------------------------------------------------------------------------------

void WalkingEnemy::raisePatrolFlag(PatrolRaise on) {
  if (m_row->patrol && m_row->patrolRaise == on) patrolStopFlag(*m_row->patrol) = true;
}

void WalkingEnemy::play(const char* state) {
  if (m_Animator) m_Animator->play(state);
}

void WalkingEnemy::setVelocity(Vec2 v) {
  if (m_rigidbody) m_rigidbody->setVelocity(v);
}

Vec2 WalkingEnemy::velocity() const { return m_rigidbody ? m_rigidbody->velocity() : Vec2{}; }

void WalkingEnemy::setSortingOrder(int order) {
  if (!boss) return;
  if (!m_row->rigRenderer)
    if (auto* sprite = boss->getComponent<SpriteRenderer>()) {
      sprite->sortingOrder = order;
      return;
    }
  // Every enemy of this game is drawn by a rig; a sprite-drawn kind falls back to it.
  if (auto* rig = boss->getComponentInChildren<RigRenderer>()) rig->setBaseSortingOrder(order);
}

void WalkingEnemy::setStoneArmed(bool armed) {
  if (!Stone) return;  // a stone removed by a rule is no stone: nothing to arm or disarm
  if (auto* collider = Stone->getComponent<Collider>()) collider->setEnabled(armed);
}
