/*
 * Settles which Girl_Move to publish at start, stores it in the static reference that other code
 * reads, then plays her hurt sound.
 */
#include "characters/Girl_Manager.h"

#include "audio/SoundManagerTarvexGame.h"
#include "platform/type_registry.h"

Ref<::Girl_Move> Girl_Manager::Girl_Move;

REGISTER_TYPE(Girl_Manager, t) { t.field("mover", &Girl_Manager::mover); }
REGISTER_STATIC_RESET(&Girl_Manager::resetStatics);

void Girl_Manager::resetStatics() { Girl_Move.reset(); }

void Girl_Manager::start() {
  if (!mover) mover = gameObject().getComponent<::Girl_Move>();
  Girl_Move = mover;
  SoundManagerTarvexGame::getInstance()->PlayGirl_Hurt();
}
