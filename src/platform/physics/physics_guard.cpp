// The guard between the game and Box2D: poses and speeds that are not finite, or far outside the
// world, never reach the simulation; the object that carries them is removed with a log line.
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/physics/physics_impl.h"
#include "platform/trace.h"

namespace {
std::string pointText(float x, float y) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g, %g", static_cast<double>(x), static_cast<double>(y));
  return buf;
}
}  // namespace

bool PhysicsWorld::Impl::usablePoint(float x, float y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kPhysicsBound &&
         std::fabs(y) <= kPhysicsBound;
}

bool PhysicsWorld::Impl::usablePose(const SceneObject& o) {
  Vec3 p = o.position();
  return usablePoint(p.x, p.y) && std::isfinite(o.rotation());
}

bool PhysicsWorld::Impl::usableBody(const b2Body& b) {
  const b2Vec2& p = b.GetPosition();
  const b2Vec2& v = b.GetLinearVelocity();
  return usablePoint(p.x, p.y) && std::isfinite(b.GetAngle()) && std::isfinite(v.x) &&
         std::isfinite(v.y) && std::isfinite(b.GetAngularVelocity());
}

void PhysicsWorld::Impl::removeUnusable(SceneObject& o, b2Body* body, const std::string& why) {
  // The world is never locked here (before or after the step), so the body can leave at once.
  if (body && body->IsEnabled()) body->SetEnabled(false);
  if (!removedThisTick.insert(&o).second) return;
  debugLog("physics: removed '" + o.name + "': " + why);
  engine.destroy(&o);
}

void PhysicsWorld::Impl::checkBodies(const char* when) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody& rb = *bodies[i];
    b2Body* b = rb.m_body;
    if (!b || !b->IsEnabled() || usableBody(*b)) continue;
    const b2Vec2& p = b->GetPosition();
    const b2Vec2& v = b->GetLinearVelocity();
    std::string what = !usablePoint(p.x, p.y) ? "position " + pointText(p.x, p.y)
                       : !std::isfinite(b->GetAngle()) ? std::string("angle not finite")
                                                       : "speed " + pointText(v.x, v.y);
    removeUnusable(rb.gameObject(), b, what + " " + when);
  }
}
