/*
 * Carries out the movement steps that controllers call on the root, animator and rigid body given
 * to bindBody(). Missing parts are tolerated: a step that needs an absent one does nothing.
 * move_index links the commands to walkStep(), which reads it on each call.
 */
#include "characters/character_body.h"

#include <cmath>

#include "platform/engine.h"

void CharacterBody::bindBody(SceneObject* root, Animator* animator, Rigidbody* rigidbody) {
  m_root = root;
  m_Animator = animator;
  m_rigidbody = rigidbody;
}

void CharacterBody::FilpLeft() { face(true); }
void CharacterBody::FilpRight() { face(false); }

void CharacterBody::face(bool left) {
  if (!m_root) return;
  Vec3 s = m_root->localScale();
  // With LeftIsPositive, facing left gives true == false, so x stays positive; facing right gives
  // false == false, so x turns negative.
  const bool negative = left == (m_facing == Facing::LeftIsNegative);
  m_root->setLocalScale({negative ? -std::fabs(s.x) : std::fabs(s.x), s.y, s.z});
}

void CharacterBody::play(const char* state) {
  if (m_Animator) m_Animator->play(state);
}

Vec2 CharacterBody::velocity() const { return m_rigidbody ? m_rigidbody->velocity() : Vec2{}; }

void CharacterBody::setVelocity(Vec2 v) {
  if (m_rigidbody) m_rigidbody->setVelocity(v);
}

bool CharacterBody::walkStep(float speed) {
  if (move_index == 1)
    setVelocity({-speed, velocity().y});
  else if (move_index == 2)
    setVelocity({speed, velocity().y});
  else
    return false;
  return true;
}

void CharacterBody::stopBody() {
  move_index = 0;
  setVelocity({0, 0});
}

void CharacterBody::freezeBody() {
  if (!m_root) return;
  auto colliders = m_root->getComponents<Collider>();
  if (!colliders.empty()) colliders.front()->setEnabled(false);
  if (m_rigidbody) m_rigidbody->setBodyType(BodyType::Kinematic);
}

void CharacterBody::hopWhenStuck(double windowSeconds, float distance, float hopSpeed) {
  if (!m_root) return;
  Vec2 here = m_root->position().xy();
  if (!start_check) {
    checkPoint = here;
    time_start_check = engine().time();
    start_check = true;
  }
  if (engine().time() - time_start_check > windowSeconds) {
    // Only x counts. With the player's 0.3 s window, a free walk at 0.7 covers about 0.21 units,
    // well over 0.08, so no hop follows.
    if (std::fabs(here.x - checkPoint.x) < distance) setVelocity({velocity().x, hopSpeed});
    start_check = false;
  }
}
