// The object names and tags the game's rules compare, in one place. Levels and templates write
// these texts; rules name them only through these constants, so a typo cannot hide in one rule.
// All comparisons are case-sensitive.
#pragma once
#include <array>
#include <string_view>

namespace names {

// -- object names: matter ---------------------------------------------------------------------
/// Particles of gold, diamond and red diamond: treasure.
inline constexpr char kGold[] = "VANG";
inline constexpr char kDiamond[] = "KIMCUONG";
inline constexpr char kRedDiamond[] = "KIMCUONG_DO";
/// A lava particle.
inline constexpr char kLava[] = "DUNG_NHAM";
/// A particle of poison gas.
inline constexpr char kPoisonGas[] = "GAS_GREEN";
/// A rock particle (lava and water meeting), and part of the name of solid rock pieces.
inline constexpr char kRock[] = "ROCK";

// -- object names: the level ------------------------------------------------------------------
/// Pins are recognised by this part of their object's name ("key15", "key_spin").
inline constexpr char kPinNamePart[] = "key";
/// The cave's floor pieces: named exactly "ground", or containing it.
inline constexpr char kGround[] = "ground";
/// The player's child whose x is the player's place for facing and walking.
inline constexpr char kPlayerContent[] = "contentPlayer";
/// The player's root object, by name (ground triggers test the name, not the tag).
inline constexpr char kPlayerName[] = "Player";
/// Enemies are recognised by this part of their object's name ("Boss1", "Boss_goblin").
inline constexpr char kBossNamePart[] = "Boss";
/// The first boss of the sword level, by name.
inline constexpr char kFirstBossName[] = "Boss1";

// -- tags -------------------------------------------------------------------------------------
/// The player's root object.
inline constexpr char kPlayerTag[] = "Player";
/// The player's body trigger.
inline constexpr char kPlayerBodyTag[] = "Player_Body";
/// The sword the player carries: an active object with this tag exists exactly while it is armed.
inline constexpr char kSwordOnPlayerTag[] = "Weapon_On_PLayer";
/// A sword's blade, as fluid particles meet it.
inline constexpr char kWeaponTag[] = "Weapon";
/// A stone thrown by an enemy.
inline constexpr char kThrownStoneTag[] = "stone_weapon";
/// An enemy's body, and the spider's.
inline constexpr char kBossBodyTag[] = "Boss_Body";
inline constexpr char kSpiderBodyTag[] = "tag_spider_boss";
/// Part of the tag of an enemy's head collider.
inline constexpr char kBossHeadTagPart[] = "head_boss";
/// The girl's body.
inline constexpr char kGirlBodyTag[] = "Girl_Body";
/// The treasure chest's body.
inline constexpr char kTreasureBodyTag[] = "treasure_body";
/// A spike board's body.
inline constexpr char kSpikeBoardTag[] = "ban_chong_body";
/// A fluid particle.
inline constexpr char kParticleTag[] = "DynamicParticle";
/// A chain link, which a swipe cuts.
inline constexpr char kLinkTag[] = "Link";
/// The roots of the enemies: the bosses and the first goblin; the other goblins; the throwers.
inline constexpr char kBossTag[] = "Boss";
inline constexpr char kBoss2Tag[] = "Boss2";
inline constexpr char kBoss3Tag[] = "Boss3";
inline constexpr char kBoss4Tag[] = "Boss4";
inline constexpr char kThrowerTag[] = "boss_throw";
/// The girl's root.
inline constexpr char kGirlTag[] = "Girl";
/// A weapon lying in the level: its body, which enemies gloat over; its blade, which kills on
/// an enemy's head; a mace, which kills what it falls on.
inline constexpr char kWeaponBodyTag[] = "weapon_body";
inline constexpr char kBladeTag[] = "head_weapon";
inline constexpr char kMaceTag[] = "mace_body";
/// A marker that is active while the player of the sword level holds the sword.
inline constexpr char kHaveSwordTag[] = "have_sword";
/// A rolling rock, and a hanging spike board.
inline constexpr char kRollingRockTag[] = "circle_rock";
inline constexpr char kHangingSpikesTag[] = "ban_chong_treo";
/// A wooden wall's collider, which explosives break (its parent is the wall).
inline constexpr char kWoodWallTag[] = "wood_wall_tag";
/// The slow pin, and the pin of level 25, which some explosives let pass.
inline constexpr char kSlowPinName[] = "key_spin";
inline constexpr char kPin25Name[] = "key25";
/// Part of an enemy's object names in lower case ("boss_throw"), which one explosive goes off on.
inline constexpr char kBossLowerNamePart[] = "boss";
/// The tutorial overlay a first press hides.
inline constexpr char kTutorialCanvasTag[] = "canvas_huong_dan";

/// The names of treasure particles: gold, diamond and red diamond.
inline constexpr std::array<std::string_view, 3> kTreasureParticles = {kGold, kDiamond,
                                                                        kRedDiamond};

/// A gold, diamond or red diamond particle, by its object's name: the one test every treasure
/// rule uses.
inline bool isTreasureParticleName(std::string_view name) {
  for (std::string_view n : kTreasureParticles)
    if (name == n) return true;
  return false;
}

}  // namespace names
