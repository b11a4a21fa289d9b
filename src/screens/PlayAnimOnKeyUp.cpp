/*
 * Shows an object when space is released and hides it once its effect has ended. The hiding test
 * runs every frame after the key test, so an object with no effect set is never left showing.
 */
#include "screens/PlayAnimOnKeyUp.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(PlayAnimOnKeyUp, t) {
  t.field(FIELD(mainProjectile));
  t.field(FIELD(mainParticleSystem));
}

void PlayAnimOnKeyUp::update() {
  SceneObject* projectile = mainProjectile.get();
  if (!projectile) return;
  ParticleEffect* effect = mainParticleSystem.get();
  if (engine().input().keyReleased(Key::Space)) {
    projectile->setActive(true);
    // An effect that has finished plays again when shown again.
    if (effect && !effect->isAlive()) effect->play();
  }
  if (!effect || !effect->isAlive()) projectile->setActive(false);
}
