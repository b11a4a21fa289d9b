// Contact begins: copied out of Box2D during the step, found by the engine for the pairs Box2D
// never makes, and dispatched to behaviours after the step.
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/physics/physics_impl.h"

namespace {
Vec2 toVec(b2Vec2 v) { return {v.x, v.y}; }

bool contains(const std::vector<uint64_t>& v, uint64_t key) {
  for (uint64_t k : v)
    if (k == key) return true;
  return false;
}
}  // namespace

// ---- Box2D's pairs -----------------------------------------------------------------------------

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* a = colliderOf(fa);
  Collider* b = colliderOf(fb);
  if (manyFixturesFlag(fa) || manyFixturesFlag(fb)) {
    // A collider of several pieces: only its first touching piece begins the pair.
    if (multiTouches[pairKey(a->m_serial, b->m_serial)]++ > 0) return;
  }
  ContactEvent& e = events.emplace_back();
  e.a = a;
  e.b = b;
  e.trigger = fa->IsSensor() || fb->IsSensor();
  if (!e.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    b2Vec2 p = n >= 2 ? 0.5f * (wm.points[0] + wm.points[1]) : wm.points[0];
    e.point = toVec(p);
    e.normal = toVec(wm.normal);
    e.relativeVelocity = toVec(fb->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                               fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
  }
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!manyFixturesFlag(fa) && !manyFixturesFlag(fb)) return;
  auto it = multiTouches.find(pairKey(colliderOf(fa)->m_serial, colliderOf(fb)->m_serial));
  if (it != multiTouches.end() && --it->second <= 0) multiTouches.erase(it);
}

// ---- the pairs the engine finds ----------------------------------------------------------------

namespace {
/// Collects what overlaps one fixture of a kinematic body among non-dynamic bodies.
struct KinematicOverlaps : b2QueryCallback {
  PhysicsWorld::Impl* world;
  b2Fixture* fixture;
  bool ReportFixture(b2Fixture* other) override;
};
}  // namespace

bool KinematicOverlaps::ReportFixture(b2Fixture* other) {
  world->engineOverlap(fixture, other);
  return true;
}

void PhysicsWorld::Impl::engineOverlap(b2Fixture* fixture, b2Fixture* other) {
  b2Body* body = fixture->GetBody();
  b2Body* otherBody = other->GetBody();
  if (otherBody == body || otherBody->GetType() == b2_dynamicBody) return;  // Box2D's own
  if (!ShouldCollide(fixture, other)) return;
  Collider* a = colliderOf(fixture);
  Collider* b = colliderOf(other);
  if (a == b) return;
  // Both sides are kinematic or static: a trigger pair always reports (a rigidbody is on this
  // side); a solid pair only when a kinematic body asks for full kinematic contacts.
  if (!fixture->IsSensor() && !other->IsSensor()) {
    bool full = (a->m_rigidbody && a->m_rigidbody->useFullKinematicContacts) ||
                (b->m_rigidbody && b->m_rigidbody->useFullKinematicContacts);
    if (!full) return;
  }
  if (!b2TestOverlap(fixture->GetShape(), 0, other->GetShape(), 0, body->GetTransform(),
                     otherBody->GetTransform()))
    return;
  uint64_t key = pairKey(a->m_serial, b->m_serial);
  if (contains(enginePairs, key)) return;  // two kinematic bodies find each other
  enginePairs.push_back(key);
  if (contains(enginePairsPrev, key)) return;  // still touching: no new begin

  if (b->m_serial < a->m_serial) {
    std::swap(a, b);
    std::swap(body, otherBody);
  }
  ContactEvent& e = events.emplace_back();
  e.a = a;
  e.b = b;
  e.trigger = fixture->IsSensor() || other->IsSensor();
  b2Vec2 ca = body->GetWorldCenter(), cb = otherBody->GetWorldCenter();
  b2Vec2 n = cb - ca;
  if (n.Normalize() < b2_epsilon) n = {0, 1};
  e.point = toVec(0.5f * (ca + cb));
  e.normal = toVec(n);
  e.relativeVelocity = toVec(otherBody->GetLinearVelocity() - body->GetLinearVelocity());
  return;
}

void PhysicsWorld::Impl::findEnginePairs() {
  enginePairs.clear();
  KinematicOverlaps query;
  query.world = this;
  for (Rigidbody* rb : kinematicScratch) {
    b2Body* body = rb->m_body;
    if (!body || !body->IsEnabled()) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
      query.fixture = f;
      world.QueryAABB(&query, box);
    }
  }
  std::swap(enginePairs, enginePairsPrev);
}

// ---- dispatch ----------------------------------------------------------------------------------

bool PhysicsWorld::Impl::usable(const Collider& c) {
  return c.m_world && c.m_liveIndex >= 0 && !c.m_fixtures.empty();
}

void PhysicsWorld::Impl::forgetCollider(Collider& c) {
  for (ContactEvent& e : events) {
    if (e.a == &c) e.a = nullptr;
    if (e.b == &c) e.b = nullptr;
  }
}

const std::vector<Behaviour*>& PhysicsWorld::Impl::receivers(Collider& c) {
  const SceneObject& o = c.gameObject();
  const SceneObject* bodyObject = c.m_rigidbody ? &c.m_rigidbody->gameObject() : nullptr;
  if (bodyObject == &o) bodyObject = nullptr;
  uint64_t version = o.componentsVersion();
  uint64_t bodyVersion = bodyObject ? bodyObject->componentsVersion() : 0;
  if (version != c.m_receiversVersion || bodyObject != c.m_receiversBodyObject ||
      bodyVersion != c.m_receiversBodyVersion) {
    c.m_receivers.clear();
    auto collect = [&](const SceneObject& from) {
      for (auto& comp : from.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) c.m_receivers.push_back(b);
    };
    collect(o);
    if (bodyObject) collect(*bodyObject);
    c.m_receiversVersion = version;
    c.m_receiversBodyObject = bodyObject;
    c.m_receiversBodyVersion = bodyVersion;
  }
  return c.m_receivers;
}

bool PhysicsWorld::Impl::deliver(Collider& self, Collider& other, size_t index, bool sideA) {
  const std::vector<Behaviour*>& list = receivers(self);
  const size_t count = list.size();
  const ContactEvent& e = events[index];
  Collision collision;
  if (!e.trigger) {
    collision.collider = &self;
    collision.otherCollider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.m_rigidbody;
    collision.point = e.point;
    collision.normal = sideA ? e.normal : e.normal * -1.0f;
    collision.relativeVelocity = sideA ? e.relativeVelocity : e.relativeVelocity * -1.0f;
  }
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = list[i];
    if (!b->isActiveAndEnabled()) continue;
    uint64_t epoch = detachEpoch;
    if (e.trigger)
      runHook(*b, "onTriggerEnter", [&] { b->onTriggerEnter(other); });
    else
      runHook(*b, "onCollisionEnter", [&] { b->onCollisionEnter(collision); });
    if (epoch != detachEpoch) {
      // Something left the world meanwhile: go on only while both colliders are still there.
      const ContactEvent& now = events[index];
      if (!now.a || !now.b || !usable(*now.a) || !usable(*now.b)) return false;
    }
  }
  return true;
}

void PhysicsWorld::Impl::dispatchEvents() {
  dispatching = true;
  // A handler that throws ends this step's dispatch: the rest of its events are dropped, not
  // delivered again next step.
  struct Done {
    Impl& impl;
    ~Done() {
      impl.events.clear();
      impl.dispatching = false;
    }
  } done{*this};
  for (size_t i = 0; i < events.size(); ++i) {
    Collider* a = events[i].a;
    Collider* b = events[i].b;
    if (!a || !b || !usable(*a) || !usable(*b)) continue;
    if (!deliver(*a, *b, i, true)) continue;
    if (!events[i].a || !events[i].b || !usable(*a) || !usable(*b)) continue;
    deliver(*b, *a, i, false);
  }
}
