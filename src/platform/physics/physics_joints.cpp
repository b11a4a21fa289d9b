// Hinge joints: Box2D revolute joints, built once both bodies exist and rebuilt when code
// changes their fields.
#include "platform/engine.h"
#include "platform/physics/physics_impl.h"
#include "platform/trace.h"

void HingeJoint::attached() { engine().physics().jointAttached(*this); }
void HingeJoint::detached() {
  if (m_world) m_world->jointDetached(*this);
}
void HingeJoint::activeChanged() {
  if (m_world) m_world->m_impl->jointActiveChanged(*this);
}

void PhysicsWorld::Impl::destroyJoint(HingeJoint& j) {
  if (j.m_joint) world.DestroyJoint(j.m_joint);
  j.m_joint = nullptr;
}

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
  // One of its bodies is going: the joint is gone with it and stays broken (a cut chain link
  // does not pin what hung from it to the world).
  auto* j = reinterpret_cast<HingeJoint*>(joint->GetUserData().pointer);
  if (j && j->m_joint == joint) j->m_joint = nullptr;
}

void PhysicsWorld::Impl::syncJoint(HingeJoint& j) {
  Rigidbody* own = j.gameObject().getComponent<Rigidbody>();
  b2Body* bodyA = own && !own->m_gone ? own->m_body : nullptr;
  Rigidbody* other = j.connectedBody.get();
  b2Body* bodyB = other ? other->m_body : ground;

  bool built = j.m_builtBodyA != nullptr;
  if (built) {
    bool same = j.m_builtConnected == other && j.anchor == j.m_builtAnchor &&
                j.connectedAnchor == j.m_builtConnectedAnchor &&
                j.autoConfigureConnectedAnchor == j.m_builtAuto &&
                j.enableCollision == j.m_builtCollision && j.useLimits == j.m_builtLimits &&
                j.lowerAngle == j.m_builtLower && j.upperAngle == j.m_builtUpper;
    // The connected body was removed: the joint broke with it and is not remade to the world.
    if (!other && j.m_builtConnectedAlive && !j.m_joint) same = true;
    if (same && j.m_builtBodyA == bodyA && (j.m_builtBodyB == bodyB || !j.m_joint)) return;
    if (same && !bodyA) return;
  }
  destroyJoint(j);
  j.m_builtBodyA = nullptr;
  if (!bodyA || !bodyB || !j.isActiveAndEnabled()) return;  // tried again at the next step
  if (other && other->m_gone) return;
  if (bodyA == bodyB) return;  // a body hinged to itself holds nothing

  // Anchors: ours in our object's space, the connected one in its object's space (or world).
  Vec2 worldA = j.gameObject().transformPoint(j.anchor);
  if (j.autoConfigureConnectedAnchor)
    j.connectedAnchor = other ? other->gameObject().inverseTransformPoint(worldA) : worldA;
  Vec2 worldB = other ? other->gameObject().transformPoint(j.connectedAnchor) : j.connectedAnchor;
  if (!usablePoint(worldA.x, worldA.y) || !usablePoint(worldB.x, worldB.y) ||
      !std::isfinite(j.lowerAngle) || !std::isfinite(j.upperAngle)) {
    if (!j.m_unusableReported)
      debugLog("physics: the hinge on '" + j.gameObject().name +
               "' has an anchor or limit that is not a usable number: it holds nothing");
    j.m_unusableReported = true;
    return;
  }

  b2RevoluteJointDef def;
  def.bodyA = bodyA;
  def.bodyB = bodyB;
  def.localAnchorA = bodyA->GetLocalPoint({worldA.x, worldA.y});
  def.localAnchorB = bodyB->GetLocalPoint({worldB.x, worldB.y});
  def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
  def.collideConnected = j.enableCollision;
  def.enableLimit = j.useLimits;
  def.lowerAngle = j.lowerAngle / kDegreesPerRadian;
  def.upperAngle = j.upperAngle / kDegreesPerRadian;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
  j.m_joint = world.CreateJoint(&def);
  j.m_unusableReported = false;

  j.m_builtBodyA = bodyA;
  j.m_builtBodyB = bodyB;
  j.m_builtConnected = other;
  j.m_builtConnectedAlive = other != nullptr;
  j.m_builtAnchor = j.anchor;
  j.m_builtConnectedAnchor = j.connectedAnchor;
  j.m_builtAuto = j.autoConfigureConnectedAnchor;
  j.m_builtCollision = j.enableCollision;
  j.m_builtLimits = j.useLimits;
  j.m_builtLower = j.lowerAngle;
  j.m_builtUpper = j.upperAngle;
}
