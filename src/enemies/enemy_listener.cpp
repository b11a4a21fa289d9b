#include "enemies/enemy_listener.h"

#include <string>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/player_queries.h"
#include "enemies/enemy_managers.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/trace.h"

namespace {

/// A blood splash lasts this long.
constexpr float kBloodSeconds = 1.0f;
/// The spider touched by another enemy dies this long after.
constexpr float kSpiderDiesByEnemy = 0.6f;

}  // namespace

#define REGISTER_ENEMY_LISTENER(T)                                              \
  REGISTER_TYPE(T, t) {                                                         \
    if (listenerRow(T::kClass).hasBlood) t.field("blood", &EnemyListener::blood); \
    if (listenerRow(T::kClass).hasSkipWeapon)                                   \
      t.field("skip_weapon", &EnemyListener::skip_weapon);                      \
  }

REGISTER_ENEMY_LISTENER(boss_listener)
REGISTER_ENEMY_LISTENER(boss_listener2)
REGISTER_ENEMY_LISTENER(boss_listener_goblin)
REGISTER_ENEMY_LISTENER(boss_listener_goblin2)
REGISTER_ENEMY_LISTENER(boss_listener_goblin3)
REGISTER_ENEMY_LISTENER(boss_listener_goblin4)
REGISTER_ENEMY_LISTENER(boss_throw_listner)
REGISTER_ENEMY_LISTENER(boss_throw_listner2)
REGISTER_ENEMY_LISTENER(spider_listener)
REGISTER_ENEMY_LISTENER(head_boss_listener)
REGISTER_ENEMY_LISTENER(head_boss_listener2)
REGISTER_ENEMY_LISTENER(head_boss_Golbin)
REGISTER_ENEMY_LISTENER(head_boss_Golbin2)
REGISTER_ENEMY_LISTENER(head_boss_Golbin3)
REGISTER_ENEMY_LISTENER(head_boss_Golbin4)
REGISTER_ENEMY_LISTENER(head_boss_throw)
REGISTER_ENEMY_LISTENER(head_boss_throw2)
REGISTER_ENEMY_LISTENER(head_spider_listen)
REGISTER_TYPE(boss_head, t) { (void)t; }
REGISTER_TYPE(boss_head2, t) { (void)t; }

void EnemyListener::onTriggerEnter(Collider& otherCollider) {
  SceneObject& other = otherCollider.gameObject();
  // Copied: a rule may remove the other object.
  const std::string name = other.name;
  const std::string tag = other.tag;
  if (m_row->logsContacts) debugLog("out_" + name);
  if (m_row->body && alReady) return;
  for (const ListenerRule& rule : m_row->rules) {
    const std::string& seen = rule.by == ListenerRule::By::Tag ? tag : name;
    if (seen == rule.value) rule.act(*this, other);
  }
}

WalkingEnemy* EnemyListener::enemy() const { return publishedEnemy(m_row->enemy); }

void EnemyListener::turnTowards(const SceneObject& other) {
  WalkingEnemy* e = enemy();
  if (!e) return;
  if (other.position().x < gameObject().position().x)
    e->FilpLeft();
  else
    e->FilpRight();
}

void EnemyListener::turnAndStrike(const SceneObject& other) {
  turnTowards(other);
  if (auto* e = enemy()) e->boss_attack();
}

void EnemyListener::die() {
  if (auto* e = enemy()) e->player_Get_Die();
}

void EnemyListener::meetPlayer(const SceneObject& playerBody) {
  if (playerCarriesSword())
    dieLater(m_row->dieLaterSeconds, m_row->bloodAfterDyingLater);
  else
    turnAndStrike(playerBody);
}

void EnemyListener::dieLater(float seconds, bool bloodAfter) {
  startSequence(waitWasChem(seconds, bloodAfter));
}

void EnemyListener::dieByEnemy() { startSequence(waitDies()); }

Sequence EnemyListener::waitWasChem(float seconds, bool bloodAfter) {
  co_await wait(seconds);
  die();
  if (bloodAfter) spillBlood();
}

Sequence EnemyListener::waitDies() {
  co_await wait(kSpiderDiesByEnemy);
  spillBlood();
  SoundManagerTarvexGame::getInstance()->SPIDER_DIE();
  die();
}

void EnemyListener::spillBlood() { spill(gameObject().position()); }

void EnemyListener::spillBloodAt(const SceneObject& other) { spill(other.position()); }

void EnemyListener::spill(Vec3 position) {
  if (blood.empty()) return;
  SceneObject* splash = engine().instantiate(blood.path, position, gameObject().rotation());
  if (splash) engine().destroy(splash, kBloodSeconds);
}
