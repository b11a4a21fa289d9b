/*
 * Matches the struck object's name by substring, so a longer name containing one of the parts
 * counts too, and several matches still play one sound; a contact without an object is ignored.
 */
#include "hazards/sound_weapon.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(sound_weapon, t) { (void)t; }

void sound_weapon::onCollisionEnter(Collision& collision) {
  if (!collision.gameObject) return;
  const std::string& name = collision.gameObject->name;
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  if (has(names::kPinNamePart) || has(names::kGround) || has(names::kRock))
    SoundManagerTarvexGame::getInstance()->PlaySWORD_HIT();
}
