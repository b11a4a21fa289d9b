#include "hazards/mace_listen.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(mace_listen, t) { (void)t; }

void mace_listen::onTriggerEnter(Collider& other) {
  if (other.gameObject().name != names::kLava) return;
  if (SceneObject* mace = gameObject().parent())
    if (auto* animator = mace->getComponentInChildren<Animator>()) animator->play("destroy");
  SoundManagerTarvexGame::getInstance()->Play_Lava_To_rock();
}
