/*
 * Spawns at most one particle per update and stops once the count reaches number_item. Each new
 * particle is placed, scaled, given its lifetime and state, then optionally fitted with a landing
 * listener, reparented and pushed. Starting the generator plays a sound for gold or lava only.
 */
#include "fluid/ParticleGenerator.h"

#include "audio/SoundManagerTarvexGame.h"
#include "fluid/particle_event.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

namespace {

/// Puts `child` under `parent` where it already stands in the world, at the size it already has.
void adoptKeepingPlacement(SceneObject& child, SceneObject& parent) {
  // The world scale is read before reparenting, then divided by the parent's: a particle of world
  // scale 0.5 under a parent of scale 2 gets local scale 0.25. A zero parent component keeps the
  // world value, avoiding a division by zero.
  Vec3 world = child.lossyScale();
  child.setParent(&parent, true);
  Vec3 p = parent.lossyScale();
  auto ratio = [](float w, float s) { return s != 0 ? w / s : w; };
  child.setLocalScale({ratio(world.x, p.x), ratio(world.y, p.y), ratio(world.z, p.z)});
}

}  // namespace

REGISTER_TYPE(ParticleGenerator, t) {
  t.field(FIELD(PARTICLE_LIFETIME)).range(ranges::nonNegative);
  t.field(FIELD(particleForce));
  t.field(FIELD(particlesState));
  t.field(FIELD(particlesParent));
  t.field(FIELD(scipt_event_player_move_win));
  t.field(FIELD(number_item)).range(ranges::count);
}

void ParticleGenerator::start() {
  if (particlesState == STATES::VANG) SoundManagerTarvexGame::getInstance()->PlaySoundCoin();
  if (particlesState == STATES::LAVA) SoundManagerTarvexGame::getInstance()->PlayLava_Background();
}

void ParticleGenerator::update() {
  if (count >= number_item) return;
  double now = engine().time();
  if (!(now > lastSpawnTime + SPAWN_INTERVAL)) return;
  // Counted before the asset is made, so a failed instantiate still uses up one of the quota.
  ++count;
  SceneObject* particle = engine().instantiate(kParticleAsset, gameObject().position(), 0);
  if (!particle) return;
  particle->setPosition(gameObject().position());
  if (particlesParent) particle->setLocalScale(particlesParent->localScale());
  auto* dynamic = particle->getComponent<DynamicParticle>();
  if (dynamic) {
    // Must precede SetState, which halves the lifetime on entering GAS: 3 seconds become 1.5.
    dynamic->particleLifeTime = static_cast<float>(PARTICLE_LIFETIME);
    dynamic->SetState(particlesState);
  }
  if (scipt_event_player_move_win) particle->addComponent<particle_event>();
  if (particlesParent) adoptKeepingPlacement(*particle, *particlesParent);
  lastSpawnTime = now;
  if (auto* body = particle->getComponent<Rigidbody>())
    body->addForce({particleForce.x, particleForce.y});
}
