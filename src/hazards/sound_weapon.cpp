#include "hazards/sound_weapon.h"

#include "audio/SoundManagerTarvexGame.h"
#include "hazards/matter_names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(sound_weapon, t) { (void)t; }

void sound_weapon::onCollisionEnter(Collision& collision) {
  if (!collision.gameObject) return;
  const std::string& name = collision.gameObject->name;
  if (contains(name, "key") || contains(name, "ground") || contains(name, "ROCK"))
    SoundManagerTarvexGame::getInstance()->PlaySWORD_HIT();
}
