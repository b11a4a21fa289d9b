// Pours particles of one material, one per frame, until it has made its quota; each gets a
// lifetime, the parent's scale and an initial push. Optionally each particle draws the player
// toward the first treasure particle that lands on the ground (particle_event).
#pragma once
#include <limits>

#include "fluid/DynamicParticle.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/type_registry.h"
#include "platform/vec.h"

class ParticleGenerator : public Behaviour {
 public:
  /// Where the particle asset lives, under the templates.
  static inline const char* const kParticleAsset = codeTemplate("LiquidPhysics/DynamicParticle");

  /// Least seconds between two particles (with one test per frame: one particle per frame).
  static constexpr float SPAWN_INTERVAL = 0.01f;
  /// Game time of the last particle; the lowest float lets the first one come at once.
  double lastSpawnTime = -std::numeric_limits<float>::max();
  /// Whole seconds of life given to each particle; 0 makes particles that never fade.
  int PARTICLE_LIFETIME = 3;
  /// Force given to each new particle (x and y are used).
  Vec3 particleForce{0, 0, 0};
  /// Material of the particles.
  STATES particlesState = STATES::WATER;
  /// Parent of the new particles; its local scale is given to each.
  Ref<SceneObject> particlesParent;
  /// When set (to any behaviour), every new particle gets a particle_event.
  Ref<Behaviour> scipt_event_player_move_win;
  /// Particles to make in all.
  int number_item = 0;
  /// Particles made so far.
  int count = 0;

  void start() override;
  void update() override;
};
