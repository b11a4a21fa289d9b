/*
 * Turns a pin's contact with the zone into a walk, driven by the settings row in `m_kind`. A
 * contact goes either through the single-name check or through `countPin`, and both end in `walk`,
 * directly or after a delay. `walk` sends the player and, for some rows, the boss; `update` then
 * compares positions each frame and stops them. The flags link these steps: `readly` and
 * `start_move` record the pass, `m_playerSent` the started walk, `istop` and `istopBoss` the
 * finished ones. `start` must run first, since it finds the player and boss and copies the fixed
 * pin name.
 */
#include "levels/key_door_opener.h"

#include "characters/PlayerManager.h"
#include "core/names.h"
#include "enemies/enemy_managers.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"
#include "puzzle/drag_key.h"

namespace {

using K = KeyOpenerKind;
/// The delayed openers walk this long after the pin passed.
constexpr float kDelay = 0.5f;

// Sets what the plain rows differ in; the other settings keep their defaults (the player walks, no
// enemy, plain stop) until a wrapper below changes them on its own copy.
K row(const char* pin, K::Once once, float delay, WalkForm walk, K::Stop stop) {
  K k;
  k.pinName = pin;
  k.once = once;
  k.delay = delay;
  k.walk = walk;
  k.stop = stop;
  return k;
}
// The null pin name is not looked at for these rows, because a positive `countedPins` sends
// contacts to `countPin` before the single-name check.
K counted(int pins) {
  K k = row(nullptr, K::Once::Readly, 0, WalkForm::Armed, K::Stop::Counted);
  k.countedPins = pins;
  return k;
}
K withBoss(K k, K::Enemy enemy, bool stopsWithPlayer) {
  k.enemy = enemy;
  k.bossStopsWithPlayer = stopsWithPlayer;
  return k;
}
K armedStop(K k) {
  k.stopForm = WalkForm::Armed;
  return k;
}
K noPlayerWalk(K k) {
  k.playerWalks = false;
  return k;
}
K inert() {
  K k;
  k.inert = true;
  return k;
}

const FamilyRow<K> kOpeners[] = {
    {"lisner_key_open", row("key15", K::Once::EveryPass, 0, WalkForm::Plain, K::Stop::None)},
    {"lisner_key_open20", row("key14", K::Once::EveryPass, 0, WalkForm::Plain, K::Stop::None)},
    {"lisner_key_open27", row("key19", K::Once::EveryPass, 0, WalkForm::Plain, K::Stop::Live)},
    {"listen_key_67", armedStop(row(nullptr, K::Once::StartMove, 0, WalkForm::Armed, K::Stop::AfterStart))},
    {"listen_open_key_80", row(nullptr, K::Once::Readly, kDelay, WalkForm::Plain, K::Stop::AfterStart)},
    {"listen_open_key40", row(nullptr, K::Once::Readly, kDelay, WalkForm::Armed, K::Stop::Live)},
    {"listen_key_47", counted(2)},
    {"open_key_64", counted(3)},
    {"listen_open_key29", withBoss(row(nullptr, K::Once::EveryPass, kDelay, WalkForm::Plain, K::Stop::Live),
                                   K::Enemy::TowardPlayer, true)},
    {"listern_key_36", withBoss(row(nullptr, K::Once::Readly, kDelay, WalkForm::Plain, K::Stop::Live),
                                K::Enemy::TowardPlayer, false)},
    {"listen_key_boss", noPlayerWalk(withBoss(row(nullptr, K::Once::EveryPass, kDelay, WalkForm::Plain,
                                                  K::Stop::Live),
                                              K::Enemy::TowardTarget, true))},
    {"listern_open_key_29", inert()},
};

WalkingEnemy* firstBoss() { return Boss_Manager::Boss_Move.get(); }

}  // namespace

// Registers just the names a row reads: `counted(2)` gets `target`, `namekey1` and `namekey2`,
// while a row with a fixed pin gets `target` alone.
REGISTER_FAMILY(KeyDoorOpener, kOpeners, t) {
  const K& k = t.settings<K>();
  if (k.inert) return;
  t.field(FIELD(target));
  if (k.countedPins >= 1) t.field(FIELD(namekey1));
  if (k.countedPins >= 2) t.field(FIELD(namekey2));
  if (k.countedPins >= 3) t.field(FIELD(namekey3));
  if (!k.pinName && k.countedPins == 0) {
    if (k.once == K::Once::StartMove)
      t.field(FIELD(nameKey));
    else
      t.field(FIELD(namekey));
  }
}

void KeyDoorOpener::start() {
  if (m_kind.inert) return;
  // `pinName` returns a reference to a string, so the row's character pointer needs a string
  // member that outlives the call.
  if (m_kind.pinName) m_fixedPin = m_kind.pinName;
  player = engine().findWithTag(names::kPlayerTag);
  boss = engine().findWithTag(names::kBossTag);
}

const std::string& KeyDoorOpener::pinName() const {
  if (m_kind.pinName) return m_fixedPin;
  return m_kind.once == K::Once::StartMove ? nameKey : namekey;
}

void KeyDoorOpener::onTriggerEnter(Collider& other) {
  if (m_kind.inert) return;
  const std::string& name = other.gameObject().name;
  if (m_kind.countedPins > 0) {
    countPin(other.gameObject());
    return;
  }
  if (name != pinName()) return;
  // The flag is set before any delay, so a second contact during the wait cannot start a second
  // walk. `EveryPass` rows skip both branches and start one for every contact.
  if (m_kind.once == K::Once::Readly) {
    if (readly) return;
    readly = true;
  } else if (m_kind.once == K::Once::StartMove) {
    if (start_move) return;
    start_move = true;
  }
  if (m_kind.delay > 0)
    startSequence(waitToMove());
  else
    walk();
}

// A pass is identified by the pin together with its `startPoint`: the same pin with a different
// `startPoint` is a new pass, and the same pair again is refused.
bool KeyDoorOpener::newPass(SceneObject& pin) {
  auto* key = pin.getComponent<DragKey>();
  if (!key) return true;  // not a pin: every contact is a pass
  for (auto& [counted, from] : m_counted)
    if (counted.get() == &pin && from == key->startPoint) return false;
  m_counted.emplace_back(&pin, key->startPoint);
  return true;
}

void KeyDoorOpener::countPin(SceneObject& pin) {
  // Every pass counts, the same pin passing twice as two; its two colliders are one pass.
  const std::string* names[] = {&namekey1, &namekey2, &namekey3};
  bool named = false;
  // Only the first `countedPins` names are compared, so a name this row does not use cannot match.
  for (int i = 0; i < m_kind.countedPins; ++i) named = named || pin.name == *names[i];
  if (!named || !newPass(pin)) return;
  // Adds one for each matching name, not one per contact: if `namekey1` and `namekey2` are equal,
  // a single pass takes the count from 0 to 2.
  for (int i = 0; i < m_kind.countedPins; ++i)
    if (pin.name == *names[i]) ++count;
  // `readly` stays set after `update` resets the count, so a second full set of pins starts no new
  // walk.
  if (count == m_kind.countedPins && !readly) {
    readly = true;
    walk();
  }
}

Sequence KeyDoorOpener::waitToMove() {
  co_await wait(m_kind.delay);
  walk();
}

bool KeyDoorOpener::playerX(float& x) const { return playerWalkX(player.get(), x); }

void KeyDoorOpener::walk() {
  // `m_playerSent` is set only if the walk was accepted, which the `AfterStart` stop relies on. A
  // refused player walk does not hold back the boss below.
  if (m_kind.playerWalks && target && walkPlayerToMarker(player.get(), target.get(), m_kind.walk, lefRUn))
    m_playerSent = true;
  if (m_kind.enemy == K::Enemy::None || !boss) return;
  WalkingEnemy* enemy = firstBoss();
  if (!enemy) return;
  float reference = 0;
  if (m_kind.enemy == K::Enemy::TowardPlayer) {
    if (!playerX(reference)) return;
  } else {
    if (!target) return;
    reference = target->position().x;
  }
  // With the boss at 8 and the reference at 3 the boss goes left; at equal x it goes right.
  if (boss->position().x > reference)
    enemy->moveLeft();
  else
    enemy->moveRight();
}

void KeyDoorOpener::stopBossAt(float x) {
  if (!boss || istopBoss || m_kind.enemy == K::Enemy::None) return;
  if (boss->position().x < x) return;
  if (WalkingEnemy* enemy = firstBoss()) enemy->stopMove();
  istopBoss = true;
}

void KeyDoorOpener::update() {
  if (m_kind.inert || !target) return;
  const float mx = target->position().x;
  switch (m_kind.stop) {
    case K::Stop::None:
      return;
    case K::Stop::Counted: {
      float px = 0;
      // Until the full count is reached `lefRUn` has not been set by a walk, so testing earlier
      // would use a meaningless direction.
      if (istop || count != m_kind.countedPins || !playerX(px)) return;
      // Strict: the player must pass the marker, not only reach it.
      if (lefRUn ? px < mx : px > mx) {
        if (Player_Move* move = PlayerManager::player_move.get()) move->stopMove();
        istop = true;
        count = 0;
      }
      return;
    }
    case K::Stop::AfterStart: {
      // The test waits for the walk itself, not only for the pin: during the delay the player
      // may stand beyond the marker, and a stop then would leave his walk unchecked.
      const bool started = m_kind.once == K::Once::StartMove ? start_move : readly;
      if (!started || !m_playerSent || istop) return;
      if (stopPlayerAtMarker(player.get(), target.get(), m_kind.stopForm, lefRUn)) istop = true;
      return;
    }
    case K::Stop::Live: {
      // Read before the player's test, so the boss is still tested in the very frame the player
      // stops. Reading `istop` afterwards would skip that frame for rows with
      // `bossStopsWithPlayer`.
      const bool playerWasWalking = !istop;
      if (!istop && stopPlayerAtMarker(player.get(), target.get(), m_kind.stopForm, lefRUn)) istop = true;
      if (m_kind.enemy == K::Enemy::None) return;
      if (m_kind.bossStopsWithPlayer && !playerWasWalking) return;
      // The boss is measured against the same point it was sent to: the marker, or the player's
      // current x, which moves while the player walks.
      float reference = mx;
      if (m_kind.enemy == K::Enemy::TowardPlayer && !playerX(reference)) return;
      stopBossAt(reference);
      return;
    }
  }
}
