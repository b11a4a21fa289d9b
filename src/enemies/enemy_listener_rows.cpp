// The rules of every enemy listener, in the order each tests them.
#include "audio/SoundManagerTarvexGame.h"
#include "enemies/enemy_listener.h"
#include "enemies/walking_enemy.h"
#include "platform/engine.h"

namespace {

using L = EnemyListener;
using O = SceneObject;
using By = ListenerRule::By;

SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }

// -- meeting the player, the girl and the spider ---------------------------------------------

void engageStopAndMeet(L& l, O& o) {
  l.engage();
  if (auto* e = l.enemy()) e->stopMove();
  l.meetPlayer(o);
}
void engageAndMeet(L& l, O& o) {
  l.engage();
  l.meetPlayer(o);
}
void engageAndStrike(L& l, O& o) {
  l.engage();
  l.turnAndStrike(o);
}

// -- weapons lying in the level ---------------------------------------------------------------

void strikeAndGloat(L& l, O& o) {
  l.turnAndStrike(o);
  sound()->PlayBoss_SMILE();
}
void strikeAndGloatUnlessSkipping(L& l, O& o) {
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
  l.spillBlood();
  sound()->playSoundOpenSword();
  l.die();
}
void spikedWithSlash(L& l, O&) {
  sound()->PlaySide_sWord();
  l.die();
}
void spiked(L& l, O&) {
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
  l.dieLater(0.1f, false);
}
void spiderMeetsEnemy(L& l, O& o) {
  l.turnTowards(o);
  l.dieByEnemy();
}

ListenerRule tag(const char* t, void (*act)(L&, O&)) { return {By::Tag, t, act}; }
ListenerRule name(const char* n, void (*act)(L&, O&)) { return {By::Name, n, act}; }

}  // namespace

const std::vector<ListenerRow>& listenerRows() {
  using C = ListenerClass;
  using E = EnemyClass;
  // cls, name, enemy, body, logsContacts, dieLaterSeconds, bloodAfterDyingLater, hasBlood,
  // hasSkipWeapon, rules
  static const std::vector<ListenerRow> rows = {
      {C::boss_listener, "boss_listener", E::Boss, true, true, 1.0f, true, true, false,
       {tag("Player_Body", engageStopAndMeet), tag("Girl_Body", engageAndStrike),
        name("DUNG_NHAM", burn), tag("circle_rock", die), tag("weapon_body", strikeAndGloat),
        tag("ban_chong_body", spikedBleeding), tag("mace_body", die)}},
      // Unlike its twin it does not stop its boss on meeting the player; no other boss turns.
      {C::boss_listener2, "boss_listener2", E::Boss2, true, true, 1.0f, true, true, false,
       {tag("Player_Body", engageAndMeet), tag("Girl_Body", engageAndStrike),
        name("DUNG_NHAM", burn), tag("circle_rock", dieAndBleed),
        tag("weapon_body", strikeAndGloat), tag("mace_body", die)}},
      {C::boss_listener_goblin, "boss_listener_goblin", E::Goblin, true, false, 0.8f, false,
       false, false,
       {tag("Player_Body", engageStopAndMeet), tag("Girl_Body", engageAndStrike),
        name("DUNG_NHAM", burn), name("GAS_GREEN", die), tag("ban_chong_body", spikedWithSlash),
        tag("weapon_body", strikeAndGloat), tag("mace_body", die)}},
      {C::boss_listener_goblin2, "boss_listener_goblin2", E::Goblin2, true, false, 0.8f, false,
       false, true,
       {tag("Player_Body", engageStopAndMeet), tag("tag_spider_boss", engageAndStrike),
        tag("Girl_Body", engageAndStrike), name("DUNG_NHAM", burn),
        tag("weapon_body", strikeAndGloatUnlessSkipping), tag("mace_body", die)}},
      {C::boss_listener_goblin3, "boss_listener_goblin3", E::Goblin3, true, false, 0.8f, false,
       false, false,
       {tag("Player_Body", engageAndMeet), tag("Girl_Body", engageAndStrike),
        name("DUNG_NHAM", burn), tag("weapon_body", strikeAndGloat), tag("mace_body", die)}},
      {C::boss_listener_goblin4, "boss_listener_goblin4", E::Goblin4, true, false, 0.8f, false,
       false, false,
       {tag("Player_Body", engageAndMeet), tag("Girl_Body", engageAndStrike),
        name("DUNG_NHAM", burn), tag("weapon_body", strikeAndGloat), tag("mace_body", die)}},
      {C::boss_throw_listner, "boss_throw_listner", E::Throw, true, false, 0.8f, false, true,
       false,
       {name("DUNG_NHAM", burn), tag("mace_body", die), name("GAS_GREEN", die),
        tag("Player_Body", engageAndMeet), tag("stone_weapon", throwerStoned)}},
      {C::boss_throw_listner2, "boss_throw_listner2", E::Throw2, true, false, 0.8f, false, true,
       false,
       {name("DUNG_NHAM", burn), tag("mace_body", die), tag("Player_Body", engageAndMeet),
        tag("stone_weapon", throwerStoned)}},
      {C::spider_listener, "spider_listener", E::Spider, true, false, 0.1f, false, true, false,
       {tag("Player_Body", engageAndMeet), tag("Girl_Body", engageAndStrike),
        name("DUNG_NHAM", spiderBurns), tag("weapon_body", strikeAndGloat),
        tag("Boss_Body", spiderMeetsEnemy), tag("mace_body", die),
        tag("stone_weapon", spiderStoned)}},

      {C::head_boss_listener, "head_boss_listener", E::Boss, false, false, 0, false, true, false,
       {tag("treasure_body", bleedAndDie), tag("head_weapon", bladeOnHead)}},
      {C::head_boss_listener2, "head_boss_listener2", E::Boss2, false, false, 0, false, true,
       false,
       {tag("treasure_body", bleedThereAndDie), tag("head_weapon", bladeOnHeadBleedingThere)}},
      {C::head_boss_Golbin, "head_boss_Golbin", E::Goblin, false, false, 0, false, false, false,
       {tag("treasure_body", die), tag("circle_rock", die)}},
      {C::head_boss_Golbin2, "head_boss_Golbin2", E::Goblin2, false, false, 0, false, false,
       false,
       {tag("treasure_body", die), tag("circle_rock", die), tag("ban_chong_treo", spiked)}},
      {C::head_boss_Golbin3, "head_boss_Golbin3", E::Goblin3, false, false, 0, false, false,
       false, {tag("treasure_body", die), tag("circle_rock", die)}},
      {C::head_boss_Golbin4, "head_boss_Golbin4", E::Goblin4, false, false, 0, false, false,
       false, {tag("treasure_body", die), tag("circle_rock", die)}},
      {C::head_boss_throw, "head_boss_throw", E::Throw, false, false, 0, false, false, false,
       {tag("treasure_body", die), tag("circle_rock", die), tag("ban_chong_treo", spiked)}},
      {C::head_boss_throw2, "head_boss_throw2", E::Throw2, false, false, 0, false, false, false,
       {tag("treasure_body", die), tag("circle_rock", die), tag("ban_chong_treo", spiked)}},
      {C::head_spider_listen, "head_spider_listen", E::Spider, false, false, 0, false, true,
       false,
       {tag("treasure_body", spiderCrushed), tag("circle_rock", die),
        tag("ban_chong_treo", spikedBleeding)}},
  };
  return rows;
}

const ListenerRow& listenerRow(ListenerClass cls) {
  return listenerRows()[static_cast<size_t>(cls)];
}
