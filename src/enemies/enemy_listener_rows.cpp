// The rules of every enemy listener, in the order each tests them.
#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"
#include "enemies/enemy_listener.h"
#include "enemies/walking_enemy.h"
#include "platform/engine.h"

namespace {

using L = EnemyListener;
using O = SceneObject;
using namespace names;

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }

// -- meeting the player, the girl and the spider ---------------------------------------------

void engageStopAndMeet(L& l, O& o) {
  // The stop comes before the meeting because stopMove plays the idle animation, which would
  // replace the attack if it came after a strike. It also halts the walk, so when an armed player
  // only sets off the delayed death, the enemy stands still until then.
  l.engage();
  if (auto* e = l.enemy()) e->stopMove();
  l.meetPlayer(o);
}
void engageAndMeet(L& l, O& o) {
  // No stopMove here: nothing in this rule halts the walk before meetPlayer chooses between the
  // strike and the delayed death.
  l.engage();
  l.meetPlayer(o);
}
void engageAndStrike(L& l, O& o) {
  l.engage();
  l.turnAndStrike(o);
}

// -- weapons lying in the level ---------------------------------------------------------------

void strikeAndGloat(L& l, O& o) {
  // engage() is not called, so the listener stays open: after striking at a weapon the enemy can
  // still meet the player, burn or be hit.
  l.turnAndStrike(o);
  sound()->PlayBoss_SMILE();
}
void strikeAndGloatUnlessSkipping(L& l, O& o) {
  // The setting is read at each contact. While it is set the rule still matches but does nothing,
  // and the listener stays open.
  if (!l.skip_weapon) strikeAndGloat(l, o);
}

// -- deaths -----------------------------------------------------------------------------------

void die(L& l, O&) { l.die(); }
void dieAndBleed(L& l, O&) {
  l.die();
  l.spillBlood();
}
void bleedAndDie(L& l, O&) {
  l.spillBlood();
  l.die();
}
void bleedThereAndDie(L& l, O& o) {
  // The blood appears at the other object's place, not at the listener's as in bleedAndDie.
  l.spillBloodAt(o);
  l.die();
}
void burn(L& l, O&) {
  l.die();
  sound()->Play_Hot_lava();
}
void spiderBurns(L& l, O&) {
  l.die();
  sound()->SPIDER_DIE();
  sound()->Play_Hot_lava();
}
void spikedBleeding(L& l, O&) {
  // Serves both the spike board on the first boss's body and the hanging spikes on the spider's
  // head; both rows have a blood setting, which this rule needs.
  l.spillBlood();
  sound()->playSoundOpenSword();
  l.die();
}
void spikedWithSlash(L& l, O&) {
  sound()->PlaySide_sWord();
  l.die();
}
void spiked(L& l, O&) {
  // The bloodless counterpart of spikedBleeding, for head rows without a blood setting.
  sound()->playSoundOpenSword();
  l.die();
}
void bladeOnHead(L& l, O&) {
  l.spillBlood();
  sound()->PlaySide_sWord();
  l.die();
}
void bladeOnHeadBleedingThere(L& l, O& o) {
  l.spillBloodAt(o);
  sound()->PlaySide_sWord();
  l.die();
}
void spiderCrushed(L& l, O&) {
  l.spillBlood();
  l.die();
  sound()->SPIDER_DIE();
}
void throwerStoned(L& l, O& o) {
  // A thrower's own stone sweeps through its body when it turns to throw behind it: that
  // stone is not aimed at it.
  if (WalkingEnemy* e = l.enemy(); e && e->Stone.get() == &o) return;
  // Reached by every stone except the one this enemy has as its Stone, so another thrower's stone
  // kills it. With no published enemy the test above cannot match, and the stone still splashes
  // and is removed.
  l.spillBlood();
  Engine::current().destroy(&o);
  l.die();
  sound()->PlayThrowRock();
}
void spiderStoned(L& l, O&) {
  // The stone stays where it is.
  l.spillBlood();
  sound()->PlayThrowRock();
  sound()->SPIDER_DIE();
  // The cry sounds at the contact and the death follows 0.1 s later; false because the blood was
  // already spilt above.
  l.dieLater(0.1f, false);
}
void spiderMeetsEnemy(L& l, O& o) {
  l.turnTowards(o);
  l.dieByEnemy();
}

// Builds a rule that compares the other object's tag; name() below compares its name instead. In
// the rows only lava and poison gas are matched by name.
ContactRule<L> tag(const char* t, void (*act)(L&, O&)) { return {{tagIs(t)}, act}; }
ContactRule<L> name(const char* n, void (*act)(L&, O&)) { return {{nameIs(n)}, act}; }

}  // namespace

// The rows must stand in the order of ListenerClass, because listenerRow uses the enum value as an
// index: spider_listener is 8 and its row is the ninth. A row whose rules spill blood must set
// hasBlood, from which the scene checks learn to demand the splash. Head rows give 0 as the delay,
// since none of their rules calls meetPlayer or dieLater. The table is built on the first call
// because a static initialiser in another source file already reads it.
const std::vector<ListenerRow>& listenerRows() {
  using C = ListenerClass;
  using E = EnemyClass;
  // cls, name, enemy, body, logsContacts, dieLaterSeconds, bloodAfterDyingLater, hasBlood,
  // hasSkipWeapon, rules
  static const std::vector<ListenerRow> rows = {
      {C::boss_listener, "boss_listener", E::Boss, true, true, 1.0f, true, true, false,
       {tag(kPlayerBodyTag, engageStopAndMeet), tag(kGirlBodyTag, engageAndStrike),
        name(kLava, burn), tag(kRollingRockTag, die), tag(kWeaponBodyTag, strikeAndGloat),
        tag(kSpikeBoardTag, spikedBleeding), tag(kMaceTag, die)}},
      // Unlike its twin it does not stop its boss on meeting the player; no other boss turns.
      {C::boss_listener2, "boss_listener2", E::Boss2, true, true, 1.0f, true, true, false,
       {tag(kPlayerBodyTag, engageAndMeet), tag(kGirlBodyTag, engageAndStrike),
        name(kLava, burn), tag(kRollingRockTag, dieAndBleed),
        tag(kWeaponBodyTag, strikeAndGloat), tag(kMaceTag, die)}},
      {C::boss_listener_goblin, "boss_listener_goblin", E::Goblin, true, false, 0.8f, false,
       false, false,
       {tag(kPlayerBodyTag, engageStopAndMeet), tag(kGirlBodyTag, engageAndStrike),
        name(kLava, burn), name(kPoisonGas, die), tag(kSpikeBoardTag, spikedWithSlash),
        tag(kWeaponBodyTag, strikeAndGloat), tag(kMaceTag, die)}},
      {C::boss_listener_goblin2, "boss_listener_goblin2", E::Goblin2, true, false, 0.8f, false,
       false, true,
       {tag(kPlayerBodyTag, engageStopAndMeet), tag(kSpiderBodyTag, engageAndStrike),
        tag(kGirlBodyTag, engageAndStrike), name(kLava, burn),
        tag(kWeaponBodyTag, strikeAndGloatUnlessSkipping), tag(kMaceTag, die)}},
      {C::boss_listener_goblin3, "boss_listener_goblin3", E::Goblin3, true, false, 0.8f, false,
       false, false,
       {tag(kPlayerBodyTag, engageAndMeet), tag(kGirlBodyTag, engageAndStrike),
        name(kLava, burn), tag(kWeaponBodyTag, strikeAndGloat), tag(kMaceTag, die)}},
      {C::boss_listener_goblin4, "boss_listener_goblin4", E::Goblin4, true, false, 0.8f, false,
       false, false,
       {tag(kPlayerBodyTag, engageAndMeet), tag(kGirlBodyTag, engageAndStrike),
        name(kLava, burn), tag(kWeaponBodyTag, strikeAndGloat), tag(kMaceTag, die)}},
      {C::boss_throw_listner, "boss_throw_listner", E::Throw, true, false, 0.8f, false, true,
       false,
       {name(kLava, burn), tag(kMaceTag, die), name(kPoisonGas, die),
        tag(kPlayerBodyTag, engageAndMeet), tag(kThrownStoneTag, throwerStoned)}},
      {C::boss_throw_listner2, "boss_throw_listner2", E::Throw2, true, false, 0.8f, false, true,
       false,
       {name(kLava, burn), tag(kMaceTag, die), tag(kPlayerBodyTag, engageAndMeet),
        tag(kThrownStoneTag, throwerStoned)}},
      {C::spider_listener, "spider_listener", E::Spider, true, false, 0.1f, false, true, false,
       {tag(kPlayerBodyTag, engageAndMeet), tag(kGirlBodyTag, engageAndStrike),
        name(kLava, spiderBurns), tag(kWeaponBodyTag, strikeAndGloat),
        tag(kBossBodyTag, spiderMeetsEnemy), tag(kMaceTag, die),
        tag(kThrownStoneTag, spiderStoned)}},

      {C::head_boss_listener, "head_boss_listener", E::Boss, false, false, 0, false, true, false,
       {tag(kTreasureBodyTag, bleedAndDie), tag(kBladeTag, bladeOnHead)}},
      {C::head_boss_listener2, "head_boss_listener2", E::Boss2, false, false, 0, false, true,
       false,
       {tag(kTreasureBodyTag, bleedThereAndDie), tag(kBladeTag, bladeOnHeadBleedingThere)}},
      {C::head_boss_Golbin, "head_boss_Golbin", E::Goblin, false, false, 0, false, false, false,
       {tag(kTreasureBodyTag, die), tag(kRollingRockTag, die)}},
      {C::head_boss_Golbin2, "head_boss_Golbin2", E::Goblin2, false, false, 0, false, false,
       false,
       {tag(kTreasureBodyTag, die), tag(kRollingRockTag, die), tag(kHangingSpikesTag, spiked)}},
      {C::head_boss_Golbin3, "head_boss_Golbin3", E::Goblin3, false, false, 0, false, false,
       false, {tag(kTreasureBodyTag, die), tag(kRollingRockTag, die)}},
      {C::head_boss_Golbin4, "head_boss_Golbin4", E::Goblin4, false, false, 0, false, false,
       false, {tag(kTreasureBodyTag, die), tag(kRollingRockTag, die)}},
      {C::head_boss_throw, "head_boss_throw", E::Throw, false, false, 0, false, false, false,
       {tag(kTreasureBodyTag, die), tag(kRollingRockTag, die), tag(kHangingSpikesTag, spiked)}},
      {C::head_boss_throw2, "head_boss_throw2", E::Throw2, false, false, 0, false, false, false,
       {tag(kTreasureBodyTag, die), tag(kRollingRockTag, die), tag(kHangingSpikesTag, spiked)}},
      {C::head_spider_listen, "head_spider_listen", E::Spider, false, false, 0, false, true,
       false,
       {tag(kTreasureBodyTag, spiderCrushed), tag(kRollingRockTag, die),
        tag(kHangingSpikesTag, spikedBleeding)}},
  };
  // The vector is const and lives until the program ends, so the row pointer that each
  // EnemyListener keeps stays valid.
  return rows;
}

const ListenerRow& listenerRow(ListenerClass cls) {
  // There is no search by cls and no bounds check: a row inserted out of place would give
  // listeners another class's rules.
  return listenerRows()[static_cast<size_t>(cls)];
}
