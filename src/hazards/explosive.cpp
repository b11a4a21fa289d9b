#include "hazards/explosive.h"

#include <string>

#include "audio/SoundManagerTarvexGame.h"
#include "characters/trigger_player_body.h"
#include "core/Triger_Win_Fail.h"
#include "core/names.h"
#include "enemies/enemy_managers.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace {

using namespace names;

/// The usual set-off contacts: the ground, a pin, an enemy, the player.
const ContactMatchAny kGroundPinEnemyPlayer{nameContains(kGround), nameContains(kPinNamePart),
                                            tagContains(kBossTag), tagContains(kPlayerTag)};

const FamilyRow<ExplosiveKind> kExplosives[] = {
    {"TNT_listner", {1.5f, kGroundPinEnemyPlayer, {}, false, false}},
    {"listener_tnt_67",
     {1.2f,
      {nameContains(kGround), nameContains(kPinNamePart), tagContains(kWoodWallTag),
       tagContains(kBossTag), tagContains(kPlayerTag)},
      {nameIs(kSlowPinName)},
      true,
      false}},
    {"listener_tnt_71",
     {0.8f,
      {nameContains(kGround), nameContains(kPinNamePart), nameContains(kBossLowerNamePart),
       tagContains(kWoodWallTag), tagContains(kBossTag), tagContains(kPlayerTag),
       tagContains(kRollingRockTag)},
      {nameContains(kSlowPinName), nameContains(kPin25Name)},
      true,
      true}},
    {"TNT_listner_new", {0.0f, {nameContains(kGround)}, {}, false, false}},
};

/// The explosive is harmless this long after it appears.
constexpr float kArmingSeconds = 1.0f;
/// A spawned explosion effect is removed this long after.
constexpr float kEffectSeconds = 1.8f;

}  // namespace

REGISTER_FAMILY(Explosive, kExplosives, t) {
  t.field(FIELD(explodeEffect));
  t.field(FIELD(radius));
}

[[maybe_unused]] const bool kExplosiveChecks = [] {
  for (const auto& row : kExplosives) {
    requireReference(row.name, "explodeEffect");
    requireParent(row.name);
  }
  requireParentOfTag(kWoodWallTag);
  return true;
}();

void Explosive::start() {
  if (radius <= 0) radius = m_kind.radius;
  wasCreate = false;
  startSequence(waitCreate());
}

Sequence Explosive::waitCreate() {
  co_await wait(kArmingSeconds);
  wasCreate = true;
}

void Explosive::onTriggerEnter(Collider& otherCollider) {
  if (!wasCreate) return;
  SceneObject& other = otherCollider.gameObject();
  if (m_kind.setOffBy.matches(other) && !m_kind.exceptFor.matches(other)) hasExploded = true;
  if (m_kind.breaksWalls && tagContains(kWoodWallTag).matches(other)) {
    hasExploded = true;
    SoundManagerTarvexGame::getInstance()->PlayCrash_Wood();
    // The wall is the collider's parent; a collider left without one goes by itself.
    engine().destroy(other.parent() ? other.parent() : &other);
  }
}

void Explosive::update() {
  if (!hasExploded) return;
  Exploded();
  hasExploded = false;
}

SceneObject* Explosive::spawnEffect() {
  if (explodeEffect.empty()) return nullptr;
  return engine().instantiate(explodeEffect.path, gameObject().position(),
                              gameObject().rotation());
}

void Explosive::Exploded() {
  if (m_kind.radius <= 0) {
    // The effect-only explosive: the effect stays, and it stays armed.
    if (SceneObject* copy = spawnEffect()) m_copies.emplace_back(copy);
    while (m_copies.size() > kMaxLingeringEffects) {
      if (SceneObject* oldest = m_copies.front().get()) engine().destroy(oldest);
      m_copies.pop_front();
    }
    return;
  }
  if (SceneObject* copy = spawnEffect()) engine().destroy(copy, kEffectSeconds);
  SoundManagerTarvexGame::getInstance()->PlayBOOM();
  // The explosive's body goes, and this trigger with it; one without a body goes by itself.
  SceneObject& self = gameObject();
  engine().destroy(self.parent() ? self.parent() : &self);
  blast();
}

void Explosive::blast() {
  const Vec3 at = gameObject().position();
  for (Collider* c : engine().physics().overlapCircle({at.x, at.y}, radius)) {
    const std::string tag = c->gameObject().tag;
    if (tag == kPlayerTag || tag == kGirlTag) {
      trigger_player_body::getDieOutSide();
      Triger_Win_Fail::showFail();
    }
    WalkingEnemy* victim = nullptr;
    if (tag == kBossTag) victim = Boss_Manager_Golbin::Boss_Move.get();
    if (tag == kBoss2Tag) victim = Boss_Manager_Golbin2::Boss_Move.get();
    if (tag == kBoss3Tag) victim = Boss_Manager_Golbin3::Boss_Move.get();
    if (tag == kBoss4Tag) victim = Boss_Manager_Golbin4::Boss_Move.get();
    if (tag == kThrowerTag && m_kind.killsThrower) victim = Boss_Throw_Manager::Boss_Move.get();
    if (victim) victim->player_Get_Die();
  }
}
