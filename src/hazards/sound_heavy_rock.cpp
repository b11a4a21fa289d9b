#include "hazards/sound_heavy_rock.h"

#include "audio/SoundManagerTarvexGame.h"
#include "hazards/matter_names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(sound_heavy_rock, t) { (void)t; }

void sound_heavy_rock::onCollisionEnter(Collision& collision) {
  if (!collision.gameObject) return;
  const SceneObject& o = *collision.gameObject;
  if (contains(o.name, "key") || contains(o.name, "ground") || contains(o.name, "ROCK") ||
      contains(o.tag, "head_boss"))
    SoundManagerTarvexGame::getInstance()->Play_Heavy_Rock();
}

void sound_heavy_rock::onTriggerEnter(Collider& other) {
  if (contains(other.gameObject().tag, "head_boss"))
    SoundManagerTarvexGame::getInstance()->Play_Heavy_Rock();
}
