#include "characters/Girl_Move.h"

#include <cmath>

#include "audio/SoundManagerTarvexGame.h"
#include "platform/engine.h"
#include "platform/type_registry.h"

namespace {
SoundManagerTarvexGame* sound() { return SoundManagerTarvexGame::getInstance(); }
}  // namespace

REGISTER_TYPE(Girl_Move, t) {
  (void)t;  // every field is found by code
}

void Girl_Move::start() {
  girl = engine().findWithTag("Girl");
  if (!girl) return;
  m_Animator = girl->getComponentInChildren<Animator>();
  m_rigidbody = girl->getComponent<Rigidbody>();
}

void Girl_Move::play_girl_fun() {
  play("jump");
  stop();
}

void Girl_Move::player_Get_Die() {
  sound()->PlayGirl_Hurt();
  play("die");
  stop();
  if (girl) {
    auto colliders = girl->getComponents<Collider>();
    if (!colliders.empty()) colliders.front()->setEnabled(false);
  }
  if (m_rigidbody) m_rigidbody->setBodyType(BodyType::Kinematic);
}

void Girl_Move::play_girl_idle() {
  sound()->PlaySide_sWord();
  play("idle");
  stop();
}

void Girl_Move::play_girl_feel_love() {
  sound()->PlaySide_sWord();
  play("fun");
  stop();
}

void Girl_Move::FilpLeft() {
  if (!girl) return;
  Vec3 s = girl->localScale();
  girl->setLocalScale({-std::fabs(s.x), s.y, s.z});
}

void Girl_Move::FilpRight() {
  if (!girl) return;
  Vec3 s = girl->localScale();
  girl->setLocalScale({std::fabs(s.x), s.y, s.z});
}

void Girl_Move::play(const char* state) {
  if (m_Animator) m_Animator->play(state);
}

void Girl_Move::stop() {
  if (m_rigidbody) m_rigidbody->setVelocity({0, 0});
}
