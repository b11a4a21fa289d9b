#include "characters/Girl_Move.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/type_registry.h"

namespace {
SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }
}  // namespace

REGISTER_TYPE(Girl_Move, t) {
  (void)t;  // every field is found by code
}

void Girl_Move::start() {
  girl = engine().findWithTag(names::kGirlTag);
  if (!girl) return;
  // Her animator may sit on a child that carries her rig.
  bindBody(girl.get(), girl->getComponentInChildren<Animator>(), girl->getComponent<Rigidbody>());
}

void Girl_Move::play_girl_fun() {
  play("jump");
  stopBody();
}

void Girl_Move::player_Get_Die() {
  sound()->PlayGirl_Hurt();
  play("die");
  stopBody();
  freezeBody();
}

void Girl_Move::play_girl_idle() {
  sound()->PlaySide_sWord();
  play("idle");
  stopBody();
}

void Girl_Move::play_girl_feel_love() {
  sound()->PlaySide_sWord();
  play("fun");
  stopBody();
}
