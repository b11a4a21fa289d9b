// The inside of PhysicsWorld, shared by the physics source files (not part of the interface).
//
// Who holds what:
//  - every attached Rigidbody owns one b2Body, listed in `bodies`;
//  - a collider whose object (or an ancestor) has a rigidbody puts its fixtures on that body;
//    otherwise it makes its own static body at its object's pose;
//  - `active` lists the colliders that are enabled on active objects and sit on a body; the step
//    keeps their fixtures in line with the fields, the layer and the scale of their object;
//  - a fixture's user data is its Collider; its filter carries the layer in categoryBits and, in
//    maskBits, flags of its collider (kHasIgnores, kManyFixtures), so the hot callbacks need not
//    look at the collider itself.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <cmath>

#include <box2d/box2d.h>

#include "platform/physics/physics.h"

class Engine;

/// The shapes a collider is made of, in its body's frame; reused from step to step.
struct ShapeSet {
  std::vector<b2CircleShape> circles;
  std::vector<b2PolygonShape> polygons;
  std::vector<b2EdgeShape> edges;
  void clear() {
    circles.clear();
    polygons.clear();
    edges.clear();
  }
  size_t size() const { return circles.size() + polygons.size() + edges.size(); }
  /// The i-th shape: circles first, then polygons, then edges.
  const b2Shape& at(size_t i) const {
    if (i < circles.size()) return circles[i];
    i -= circles.size();
    if (i < polygons.size()) return polygons[i];
    return edges[i - polygons.size()];
  }
};

/// A contact begin, copied out of Box2D's callback and dispatched after the step.
struct ContactEvent {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  Vec2 point{};
  Vec2 normal{};            ///< from a toward b
  Vec2 relativeVelocity{};  ///< b's velocity minus a's, at the point
};

inline Collider* colliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}
inline int layerOf(const b2Fixture* f) { return f->GetFilterData().categoryBits; }
/// The collider has partners it passes through.
constexpr uint16 kHasIgnores = 1;
/// The collider is made of several fixtures: its begins are counted per collider pair.
constexpr uint16 kManyFixtures = 2;
inline bool hasIgnoresFlag(const b2Fixture* f) { return f->GetFilterData().maskBits & kHasIgnores; }
inline bool manyFixturesFlag(const b2Fixture* f) {
  return f->GetFilterData().maskBits & kManyFixtures;
}

/// A key for a pair of colliders, the same whichever comes first.
inline uint64_t pairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

constexpr float kDegreesPerRadian = 57.29577951308232f;

struct PhysicsWorld::Impl : public b2ContactListener,
                            public b2ContactFilter,
                            public b2DestructionListener {
  Impl(PhysicsWorld& self, Engine& engine);

  PhysicsWorld& self;
  Engine& engine;
  /// The Box2D world lives in this storage so that startAfresh() can build a new one in place;
  /// `world` names whichever is current.
  std::optional<b2World> worldStorage;
  b2World& world;
  b2Body* ground = nullptr;  ///< a static body at the origin: joints to the world hang from it

  std::string layerNames[kMaxLayers];
  uint32_t layerMasks[kMaxLayers];  ///< bit b of layerMasks[a]: layer a meets layer b

  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> colliders;  ///< every attached collider
  std::vector<Collider*> active;
  std::vector<HingeJoint*> joints;
  uint32_t nextColliderSerial = 0;
  uint64_t fixturesMade = 0;

  // The tick's contact begins, in the order they happened.
  std::vector<ContactEvent> events;
  bool dispatching = false;
  /// Bumped whenever a collider leaves the world: dispatch re-checks what it holds after a call.
  uint64_t detachEpoch = 0;
  /// Touching fixture pairs per collider pair, for colliders made of several fixtures.
  std::unordered_map<uint64_t, int> multiTouches;

  // Pairs the engine finds itself (kinematic with kinematic or static), by pair key.
  std::vector<uint64_t> enginePairs, enginePairsPrev;
  std::vector<Rigidbody*> kinematicScratch;
  ShapeSet shapeScratch;

  /// Gives a newly built Box2D world its ground and this as its listener.
  void attachWorld();

  // -- Box2D callbacks (the world is locked: only copy data) ---------------------------------
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}

  /// Takes an item out of a list that it knows its place in (m_index).
  template <class T>
  static void swapRemove(std::vector<T*>& list, T& item) {
    if (item.m_index < 0) return;
    T* last = list.back();
    list[static_cast<size_t>(item.m_index)] = last;
    last->m_index = item.m_index;
    list.pop_back();
    item.m_index = -1;
  }

  // -- rules ----------------------------------------------------------------------------------
  bool meets(int layerA, int layerB) const {
    return (layerMasks[layerA & 31] >> (layerB & 31)) & 1u;
  }
  static bool ignoredPair(const Collider& a, const Collider& b);

  // -- colliders (physics_colliders.cpp) --------------------------------------------------------
  /// Puts the collider's fixtures where they belong now, or takes them away.
  void refreshCollider(Collider& c);
  void removeFixtures(Collider& c);
  void dropStaticBody(Collider& c);
  /// Makes the fixtures match the shape fields and scale, in place when the pieces match.
  void reshape(Collider& c);
  void applyFixtureSettings(Collider& c);
  /// The filter a collider's fixtures carry (layer and flags); `pieces` is its fixture count.
  static b2Filter filterFor(const Collider& c, size_t pieces);
  /// Keeps one active collider in line with its fields, layer, scale and pose (before a step).
  void syncCollider(Collider& c);
  void addActive(Collider& c);
  void removeActive(Collider& c);
  /// Re-homes every collider at or below `root` (a rigidbody came or went).
  void rehomeColliders(SceneObject& root);
  /// Takes the fixtures of the colliders at or below `root` off `rb`'s body (it is going).
  void releaseColliders(SceneObject& root, Rigidbody& rb);
  /// The nearest live rigidbody on the object or an ancestor; `waiting` when it is not attached yet.
  static Rigidbody* owningRigidbody(const Collider& c, bool& waiting);

  // -- bodies (physics_bodies.cpp) ------------------------------------------------------------
  void createBody(Rigidbody& rb);
  void destroyBody(Rigidbody& rb);
  void applyMass(Rigidbody& rb);
  /// Before the step: code-made moves and field changes reach the body.
  void prepareBody(Rigidbody& rb, float dt);
  /// After the step: the body's pose reaches the object.
  void syncBodyToObject(Rigidbody& rb);
  void applyBodyType(Rigidbody& rb);
  void bodyActiveChanged(Rigidbody& rb);

  // -- joints (physics_joints.cpp) ------------------------------------------------------------
  void syncJoint(HingeJoint& j);
  void destroyJoint(HingeJoint& j);
  void jointActiveChanged(HingeJoint& j);

  // -- the guard (physics_guard.cpp) ----------------------------------------------------------
  // Box2D asserts on values it cannot hold. Nothing that is not finite, or that lies beyond
  // kPhysicsBound, reaches it: an object whose body would be given such a pose or speed is removed
  // instead, with a log line naming it, and the tick goes on.
  static bool usablePoint(float x, float y);
  static bool usablePose(const SceneObject& o);
  /// The body's pose and speeds as Box2D holds them.
  static bool usableBody(const b2Body& b);
  /// Stops `body` at once (it leaves the simulation) and removes `o` at the end of the tick.
  void removeUnusable(SceneObject& o, b2Body* body, const std::string& why);
  /// Every enabled body, before or after the step.
  void checkBodies(const char* when);
  /// Objects already removed this tick (one log line each).
  std::unordered_set<const SceneObject*> removedThisTick;

  // -- contacts (physics_contacts.cpp) --------------------------------------------------------
  void findEnginePairs();
  /// One overlap found around a kinematic body's fixture: notes the pair, queues a begin.
  void engineOverlap(b2Fixture* kinematicFixture, b2Fixture* other);
  void dispatchEvents();
  /// Calls the hooks of `self`'s receivers for event `index`; false when the event went stale.
  bool deliver(Collider& self, Collider& other, size_t index, bool sideA);
  static bool usable(const Collider& c);
  const std::vector<Behaviour*>& receivers(Collider& c);
  void forgetCollider(Collider& c);
};
