/*
 * Turns contacts with an enemy's body or head into turning, striking, dying and blood.
 * onTriggerEnter passes the touching object to the rules of the listener's row, together with this
 * listener for them to act on. Orders go to whatever publishedEnemy returns at that moment, and
 * are skipped when it returns nothing. Delayed deaths run as sequences and look the enemy up only
 * after the wait.
 */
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

namespace {

// A new listener needs an entry here and a row that listenerRow can return for it, since
// registration reads that row.
const FamilyRow<ListenerClass> kListeners[] = {
    {"boss_listener", ListenerClass::boss_listener},
    {"boss_listener2", ListenerClass::boss_listener2},
    {"boss_listener_goblin", ListenerClass::boss_listener_goblin},
    {"boss_listener_goblin2", ListenerClass::boss_listener_goblin2},
    {"boss_listener_goblin3", ListenerClass::boss_listener_goblin3},
    {"boss_listener_goblin4", ListenerClass::boss_listener_goblin4},
    {"boss_throw_listner", ListenerClass::boss_throw_listner},
    {"boss_throw_listner2", ListenerClass::boss_throw_listner2},
    {"spider_listener", ListenerClass::spider_listener},
    {"head_boss_listener", ListenerClass::head_boss_listener},
    {"head_boss_listener2", ListenerClass::head_boss_listener2},
    {"head_boss_Golbin", ListenerClass::head_boss_Golbin},
    {"head_boss_Golbin2", ListenerClass::head_boss_Golbin2},
    {"head_boss_Golbin3", ListenerClass::head_boss_Golbin3},
    {"head_boss_Golbin4", ListenerClass::head_boss_Golbin4},
    {"head_boss_throw", ListenerClass::head_boss_throw},
    {"head_boss_throw2", ListenerClass::head_boss_throw2},
    {"head_spider_listen", ListenerClass::head_spider_listen},
};

}  // namespace

REGISTER_FAMILY(EnemyListener, kListeners, t) {
  const ListenerRow& row = listenerRow(t.settings<ListenerClass>());
  if (row.hasBlood) t.field(FIELD(blood));
  if (row.hasSkipWeapon) t.field(FIELD(skip_weapon));
}
REGISTER_TYPE(boss_head, t) { (void)t; }
REGISTER_TYPE(boss_head2, t) { (void)t; }

void EnemyListener::onTriggerEnter(Collider& otherCollider) {
  SceneObject& other = otherCollider.gameObject();
  if (m_row->logsContacts) debugLog("out_" + other.name);
  // alReady silences body rows only; heads go on applying their rules. The contact has been logged
  // by then, even if it is ignored.
  if (m_row->body && alReady) return;
  m_row->rules.apply(*this, other);
}

WalkingEnemy* EnemyListener::enemy() const { return publishedEnemy(m_row->enemy); }

void EnemyListener::turnTowards(const SceneObject& other) {
  WalkingEnemy* e = enemy();
  if (!e) return;
  // Measured from the listener's own object: another object at x 2 turns an enemy at 5 left, and
  // equal x turns it right.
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
  // The sword is checked at the moment of contact, so losing it during the delay does not save the
  // enemy.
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
  // The position is read after the wait, so the splash appears where the listener is then, not
  // where the contact took place.
  if (bloodAfter) spillBlood();
}

Sequence EnemyListener::waitDies() {
  co_await wait(kSpiderDiesByEnemy);
  spillBlood();
  // The cry is played here because the spider's row in the enemy table has no death cue.
  SoundManagerTarvexGame::getInstance()->SPIDER_DIE();
  die();
}

void EnemyListener::spillBlood() { spill(gameObject().position()); }

void EnemyListener::spillBloodAt(const SceneObject& other) { spill(other.position()); }

void EnemyListener::spill(Vec3 position) {
  // Without a blood prefab the enemy still dies, just with no splash.
  if (blood.empty()) return;
  SceneObject* splash = engine().instantiate(blood.path, position, gameObject().rotation());
  // The splash is handed over for removal at once, so nothing here has to keep track of it.
  if (splash) engine().destroy(splash, kBloodSeconds);
}
