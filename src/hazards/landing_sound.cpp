#include "hazards/landing_sound.h"

#include "core/names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {

using S = SoundManagerTarvexGame;

const FamilyRow<LandingSoundKind> kLandingSounds[] = {
    {"sound_heavy_rock",
     {{nameContains(names::kPinNamePart), nameContains(names::kGround), nameContains(names::kRock),
       tagContains(names::kBossHeadTagPart)},
      {tagContains(names::kBossHeadTagPart)},
      &S::Play_Heavy_Rock}},
    {"collider_sound_treasure",
     {{nameContains(names::kPinNamePart), nameContains(names::kGround), nameContains(names::kRock)},
      {},
      &S::Play_Treasure_Fall}},
    {"ban_chong_listener",
     {{nameIs(names::kGround), nameContains(names::kPinNamePart)}, {}, &S::Play_Treasure_Fall}},
};

}  // namespace

// Nothing of a landing sound is set in the level.
REGISTER_FAMILY(LandingSound, kLandingSounds, t) { (void)t; }

namespace {
/// A contact made slower than this (units per second) is no fall: a thing that starts the level
/// resting on its pin, or settles against it, makes no sound.
constexpr float kLandingSpeed = 0.5f;
}  // namespace

void LandingSound::onCollisionEnter(Collision& collision) {
  const Vec2 v = collision.relativeVelocity;
  if (v.x * v.x + v.y * v.y < kLandingSpeed * kLandingSpeed) return;
  if (collision.gameObject && m_kind.onCollision.matches(*collision.gameObject)) play();
}

void LandingSound::onTriggerEnter(Collider& other) {
  if (m_kind.onTrigger.matches(other.gameObject())) play();
}

void LandingSound::play() { (SoundManagerTarvexGame::getInstance()->*m_kind.play)(); }
