#include "enemies/walking_enemy.h"

#include <algorithm>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/PlayerManager.h"
#include "core/GameManagerTarvex.h"
#include "core/Triger_Win_Fail.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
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

namespace {

const FamilyRow<EnemyClass> kControllers[] = {
    {"Boss_Move", EnemyClass::Boss},
    {"Boss_Move2", EnemyClass::Boss2},
    {"Boss_Move_Goblin", EnemyClass::Goblin},
    {"Boss_Move_Goblin2", EnemyClass::Goblin2},
    {"Boss_Move_Goblin3", EnemyClass::Goblin3},
    {"Boss_Move_Goblin4", EnemyClass::Goblin4},
    {"Boss_Throw_Move", EnemyClass::Throw},
    {"Boss_Throw_Move2", EnemyClass::Throw2},
    {"Spider_MOVE", EnemyClass::Spider},
};

}  // namespace

REGISTER_FAMILY(WalkingEnemy, kControllers, t) {
  t.field(FIELD(boss));
  if (enemyRow(t.settings<EnemyClass>()).throwsStone) t.field(FIELD(Stone));
}
REGISTER_STATIC_RESET([] { Spider_MOVE::IS_BOSS_DIE = false; });

WalkingEnemy::WalkingEnemy(EnemyClass cls)
    : CharacterBody(enemyRow(cls).spider ? Facing::LeftIsNegative : Facing::LeftIsPositive),
      m_row(&enemyRow(cls)) {}

void WalkingEnemy::start() {
  if (!boss) boss = &gameObject();
  // The rows say where each kind keeps its animator; on the root or below it covers both.
  bindBody(boss.get(), boss->getComponentInChildren<Animator>(),
           boss->getComponentInChildren<Rigidbody>());
  move_index = 0;
  if (m_row->throwsStone) {
    setStoneArmed(false);
    passThroughOwnStone();
    STOP_MOVE_ALL = false;
  }
  if (m_row->spider) Spider_MOVE::IS_BOSS_DIE = false;
}

void WalkingEnemy::update() {
  if (!stoppedForGood()) walkStep(speed);
}

bool WalkingEnemy::stoppedForGood() const {
  return m_row->spider ? Spider_MOVE::IS_BOSS_DIE : STOP_MOVE_ALL;
}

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
  if (!ignoresEverything()) CharacterBody::FilpLeft();
}

void WalkingEnemy::FilpRight() {
  if (!ignoresEverything()) CharacterBody::FilpRight();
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
    stopBody();
    return;
  }
  play(m_row->attack);
  startSequence(waitWasChem());
  stopBody();
  if (m_row->attackOrder) setSortingOrder(*m_row->attackOrder);
  if (m_row->attackFreezes) STOP_MOVE_ALL = true;
}

void WalkingEnemy::player_collect_Weapon() {
  if (ignoresEverything()) return;
  raisePatrolFlag(PatrolRaise::StopGloatAttack);
  sound()->PlayBoss_SMILE();
  play(m_row->idle);
  stopBody();
}

// -- death ------------------------------------------------------------------------------------

void WalkingEnemy::player_Get_Die() {
  if (m_row->spider) {
    if (Spider_MOVE::IS_BOSS_DIE) return;
    Spider_MOVE::IS_BOSS_DIE = true;
  } else if (ignoresEverything()) {
    return;
  }
  // A stone still in the hand is harmless once its thrower is dead. One already thrown is a body
  // of its own: it flies on and lands as any thrown stone, for without its collider it would
  // drop through the ground and out of the level.
  if (m_row->throwsStone && !stoneThrown()) setStoneArmed(false);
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

void WalkingEnemy::passThroughOwnStone() {
  // Turning to throw behind it swings the hand, and the armed stone in it, through the thrower:
  // its solid body would be shoved aside by the stone and its body trigger would feel it.
  auto* stone = Stone ? Stone->getComponent<Collider>() : nullptr;
  if (!stone || !boss) return;
  std::vector<Collider*> own;
  collectColliders(*boss, own);
  for (Collider* c : own) engine().physics().ignoreCollision(*stone, *c);
}

bool WalkingEnemy::stoneThrown() const {
  // Held, the stone is carried by the thrower's hand (kinematic); let go, physics moves it.
  auto* body = Stone ? Stone->getComponent<Rigidbody>() : nullptr;
  return body && body->bodyType == BodyType::Dynamic;
}

void WalkingEnemy::setStoneArmed(bool armed) {
  if (!Stone) return;  // a stone removed by a rule is no stone: nothing to arm or disarm
  if (auto* collider = Stone->getComponent<Collider>()) collider->setEnabled(armed);
}
