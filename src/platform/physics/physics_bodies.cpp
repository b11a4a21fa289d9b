// Rigidbodies: one Box2D body each; code-made moves before the step, poses back after it.
#include <cmath>

#include "platform/engine.h"
#include "platform/physics/physics_impl.h"

namespace {
constexpr float kPi = 3.14159265358979f;

b2BodyType toBox2D(BodyType t) { return t == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody; }

/// The shortest turn from `from` to `to`, radians.
float turnBetween(float from, float to) {
  // fmod keeps the sign of its input, so d lies within one full turn either way and a single
  // correction is enough. From 350 to 10 degrees, d starts at -340 and becomes 20.
  float d = std::fmod(to - from, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}
}  // namespace

// ---- Rigidbody ---------------------------------------------------------------------------------

Vec2 Rigidbody::velocity() const {
  if (!m_body) return m_hasPendingVelocity ? m_pendingVelocity : Vec2{};
  b2Vec2 v = m_body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody::setVelocity(Vec2 v) {
  // Kept even when the body takes the value at once: syncBodyToObject puts it back after a
  // kinematic move has borrowed the body's velocity.
  m_ownVelocity = v;
  if (!m_body) {
    m_pendingVelocity = v;
    m_hasPendingVelocity = true;
    return;
  }
  if (m_movingToTarget) return;  // restored after the move of this step
  m_body->SetLinearVelocity({v.x, v.y});
  if (v.x != 0 || v.y != 0) m_body->SetAwake(true);
}

float Rigidbody::angularVelocity() const {
  if (!m_body) return m_hasPendingAngularVelocity ? m_pendingAngularVelocity : 0.0f;
  return m_body->GetAngularVelocity() * kDegreesPerRadian;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
  // Two units are in play: the own value is in radians per second for Box2D, the pending one stays
  // in degrees per second until createBody divides it.
  m_ownAngularVelocity = degreesPerSecond / kDegreesPerRadian;
  if (!m_body) {
    m_pendingAngularVelocity = degreesPerSecond;
    m_hasPendingAngularVelocity = true;
    return;
  }
  if (m_movingToTarget) return;
  m_body->SetAngularVelocity(m_ownAngularVelocity);
  if (degreesPerSecond != 0) m_body->SetAwake(true);
}

void Rigidbody::addForce(Vec2 force) {
  if (m_body) m_body->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody::addImpulse(Vec2 impulse) {
  if (m_body) m_body->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

// Only the field changes here; Box2D keeps the old type, recorded in m_appliedType, until
// applyBodyType runs.
void Rigidbody::setBodyType(BodyType type) { bodyType = type; }

void Rigidbody::setGravityScale(float g) {
  gravityScale = g;
  if (m_body) {
    m_body->SetGravityScale(g);
    m_body->SetAwake(true);
  }
}

void Rigidbody::setFixedRotation(bool on) {
  fixedRotation = on;
  if (m_body && m_body->IsFixedRotation() != on) {
    m_body->SetFixedRotation(on);
    // Box2D recomputes the mass from the fixtures when this flag changes, which undoes the scaling
    // done by applyMass, so that has to run again.
    m_massDirty = true;
  }
}

void Rigidbody::attached() { engine().physics().rigidbodyAttached(*this); }
void Rigidbody::detached() {
  if (m_world) m_world->rigidbodyDetached(*this);
  m_gone = true;
}
void Rigidbody::activeChanged() {
  if (m_world) m_world->m_impl->bodyActiveChanged(*this);
}

// ---- the world's side --------------------------------------------------------------------------

void PhysicsWorld::Impl::createBody(Rigidbody& rb) {
  SceneObject& o = rb.gameObject();
  b2BodyDef def;
  def.type = toBox2D(rb.bodyType);
  // What Box2D would assert on: the body is made disabled at the origin and its object removed.
  std::string unusable;
  // Written as !(x >= 0), the damping tests reject NaN as well as negative values; infinity needs
  // the isfinite tests.
  if (!usablePose(o)) unusable = "its position is not a place in the world";
  else if (!std::isfinite(rb.gravityScale) || !(rb.linearDamping >= 0) || !(rb.angularDamping >= 0) ||
           !std::isfinite(rb.linearDamping) || !std::isfinite(rb.angularDamping))
    unusable = "gravityScale or damping is not a usable number";
  else if (rb.m_hasPendingVelocity && !std::isfinite(rb.m_pendingVelocity.x + rb.m_pendingVelocity.y))
    unusable = "its speed is not finite";
  else if (rb.m_hasPendingAngularVelocity && !std::isfinite(rb.m_pendingAngularVelocity))
    unusable = "its turning speed is not finite";
  // The definition keeps its default pose here, so none of the rejected numbers reach Box2D, and
  // m_body is still set for code that relies on it.
  if (!unusable.empty()) {
    def.enabled = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.m_body = world.CreateBody(&def);
    rb.m_hasPendingVelocity = rb.m_hasPendingAngularVelocity = false;
    rb.m_appliedType = rb.bodyType;
    rb.m_syncedPoseVersion = o.poseVersion();
    rb.m_massDirty = true;
    rb.m_gone = false;
    rb.m_movingToTarget = false;
    removeUnusable(o, nullptr, unusable);
    return;
  }
  Vec3 p = o.position();
  def.position = {p.x, p.y};
  def.angle = o.rotation() / kDegreesPerRadian;
  def.gravityScale = rb.gravityScale;
  def.linearDamping = rb.linearDamping;
  def.angularDamping = rb.angularDamping;
  def.fixedRotation = rb.fixedRotation;
  def.bullet = rb.bullet;
  def.enabled = rb.isActiveAndEnabled();
  if (rb.m_hasPendingVelocity) def.linearVelocity = {rb.m_pendingVelocity.x, rb.m_pendingVelocity.y};
  if (rb.m_hasPendingAngularVelocity)
    def.angularVelocity = rb.m_pendingAngularVelocity / kDegreesPerRadian;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.m_body = world.CreateBody(&def);
  rb.m_hasPendingVelocity = rb.m_hasPendingAngularVelocity = false;
  rb.m_appliedType = rb.bodyType;
  // The pose just used counts as seen; otherwise prepareBody would take it for a move by code.
  rb.m_syncedPoseVersion = o.poseVersion();
  rb.m_massDirty = true;
  rb.m_gone = false;
  rb.m_movingToTarget = false;
}

// Box2D frees a body's fixtures along with it, so colliders must drop theirs first, as
// releaseColliders does. A second call finds no body and returns.
void PhysicsWorld::Impl::destroyBody(Rigidbody& rb) {
  rb.m_gone = true;
  if (!rb.m_body) return;
  world.DestroyBody(rb.m_body);  // its joints say goodbye on the way
  rb.m_body = nullptr;
}

void PhysicsWorld::Impl::applyMass(Rigidbody& rb) {
  rb.m_massDirty = false;
  rb.m_appliedMass = rb.mass;
  b2Body* b = rb.m_body;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Back to the density-based mass, so that the factor below does not pile up on an earlier one.
  b->ResetMassData();
  if (!(rb.mass > 0) || !std::isfinite(rb.mass)) return;
  // The colliders have density 1: scale them all so that the body weighs what it says.
  b2MassData md;
  b->GetMassData(&md);
  if (md.mass <= 0) return;
  // Fixtures with a total area of 2 give md.mass 2; for a wanted mass of 10, k is 5, and the
  // inertia grows by the same 5 because the spread of the mass stays the same.
  float k = rb.mass / md.mass;
  md.mass = rb.mass;
  md.I *= k;
  b->SetMassData(&md);
}

void PhysicsWorld::Impl::prepareBody(Rigidbody& rb, float dt) {
  b2Body* b = rb.m_body;
  // Noted before the step, so that syncBodyToObject still copies the last pose of a body that
  // falls asleep during it.
  rb.m_wasAwake = b->IsAwake();
  if (!b->IsEnabled()) return;
  // Fields set by code straight on the component.
  if (b->GetGravityScale() != rb.gravityScale) {
    b->SetGravityScale(rb.gravityScale);
    b->SetAwake(true);
  }
  if (b->GetLinearDamping() != rb.linearDamping) b->SetLinearDamping(rb.linearDamping);
  if (b->GetAngularDamping() != rb.angularDamping) b->SetAngularDamping(rb.angularDamping);
  if (b->IsFixedRotation() != rb.fixedRotation) {
    b->SetFixedRotation(rb.fixedRotation);
    rb.m_massDirty = true;
  }
  if (b->IsBullet() != rb.bullet) b->SetBullet(rb.bullet);
  if (rb.mass != rb.m_appliedMass) rb.m_massDirty = true;
  if (rb.m_massDirty) applyMass(rb);

  SceneObject& o = rb.gameObject();
  uint64_t v = o.poseVersion();
  if (v == rb.m_syncedPoseVersion) return;
  // Stored before the check, so an unusable pose is handled once and not again on each later step.
  rb.m_syncedPoseVersion = v;
  if (!usablePose(o)) {
    removeUnusable(o, b, "code moved it to a position that is not a place in the world");
    return;
  }
  Vec3 p = o.position();
  float angle = o.rotation() / kDegreesPerRadian;
  if (rb.m_appliedType == BodyType::Kinematic) {
    // Travel there over this step, pushing what is in the way.
    float inv = 1.0f / dt;
    b2Vec2 from = b->GetPosition();
    float turn = turnBetween(b->GetAngle(), angle);
    rb.m_movingToTarget = true;
    rb.m_targetPosition = {p.x, p.y};
    // Counted from the body's own angle, not taken from the object: a body at 350 degrees sent to
    // 10 aims for 370, with no jump back of a full turn.
    rb.m_targetAngle = b->GetAngle() + turn;
    // Speed is distance over step time: 0.5 units in a step of 0.02 seconds needs 25 units per
    // second. dt must be above zero.
    b->SetLinearVelocity({(p.x - from.x) * inv, (p.y - from.y) * inv});
    b->SetAngularVelocity(turn * inv);
    b->SetAwake(true);
    rb.m_wasAwake = true;
  } else {
    // A dynamic body set by code jumps there, keeping its velocity.
    b->SetTransform({p.x, p.y}, angle);
    b->SetAwake(true);
    rb.m_wasAwake = true;
  }
}

void PhysicsWorld::Impl::syncBodyToObject(Rigidbody& rb) {
  b2Body* b = rb.m_body;
  if (!b->IsEnabled()) return;
  if (rb.m_movingToTarget) {
    // The object is where code put it; the body lands there exactly and takes up the velocity
    // code gave it, if any.
    rb.m_movingToTarget = false;
    // Box2D caps the travel in one step and rounding creeps in, so the step alone may stop short
    // of the target.
    b->SetTransform({rb.m_targetPosition.x, rb.m_targetPosition.y}, rb.m_targetAngle);
    b->SetLinearVelocity({rb.m_ownVelocity.x, rb.m_ownVelocity.y});
    b->SetAngularVelocity(rb.m_ownAngularVelocity);
    return;
  }
  if (!rb.m_wasAwake && !b->IsAwake()) return;
  const b2Transform& xf = b->GetTransform();
  rb.gameObject().setPoseFromPhysics({xf.p.x, xf.p.y}, b->GetAngle() * kDegreesPerRadian);
}

void PhysicsWorld::Impl::applyBodyType(Rigidbody& rb) {
  b2Body* b = rb.m_body;
  if (!b) return;
  b2Vec2 v = b->GetLinearVelocity();
  b->SetType(toBox2D(rb.bodyType));
  rb.m_appliedType = rb.bodyType;
  rb.m_movingToTarget = false;
  // The present speed becomes the one to restore, so a later kinematic move does not bring back an
  // older value.
  rb.m_ownVelocity = {v.x, v.y};
  rb.m_ownAngularVelocity = b->GetAngularVelocity();
  applyMass(rb);
}
