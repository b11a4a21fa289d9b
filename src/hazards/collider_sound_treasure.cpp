#include "hazards/collider_sound_treasure.h"

#include "audio/SoundManagerTarvexGame.h"
#include "hazards/matter_names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(collider_sound_treasure, t) { (void)t; }

void collider_sound_treasure::onCollisionEnter(Collision& collision) {
  if (!collision.gameObject) return;
  const std::string& name = collision.gameObject->name;
  if (contains(name, "key") || contains(name, "ground") || contains(name, "ROCK"))
    SoundManagerTarvexGame::getInstance()->Play_Treasure_Fall();
}
