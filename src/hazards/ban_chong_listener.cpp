#include "hazards/ban_chong_listener.h"

#include "audio/SoundManagerTarvexGame.h"
#include "hazards/matter_names.h"
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

REGISTER_TYPE(ban_chong_listener, t) { (void)t; }

void ban_chong_listener::onCollisionEnter(Collision& collision) {
  if (!collision.gameObject) return;
  const std::string& name = collision.gameObject->name;
  if (name == "ground" || contains(name, "key"))
    SoundManagerTarvexGame::getInstance()->Play_Treasure_Fall();
}
