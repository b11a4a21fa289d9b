// Shows an effect when the space key is released, and hides it again once the effect is over.
#pragma once
#include "platform/behaviour.h"

class ParticleEffect;

class PlayAnimOnKeyUp : public Behaviour {
 public:
  /// The effect object to show.
  Ref<SceneObject> mainProjectile;
  /// The effect whose end hides `mainProjectile`.
  Ref<ParticleEffect> mainParticleSystem;

  void update() override;
};
