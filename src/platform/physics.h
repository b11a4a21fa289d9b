// 2D physics over Box2D 2.4: rigidbodies, colliders, hinge joints, layers, queries and contacts.
//
// Units are world units (levels are laid out at 0.1 to 10 units) and seconds; angles in degrees.
// Box2D's world is never changed inside its callbacks: the contact listener only copies plain
// event data; dispatch happens after the step, and body removals and type changes at the end of
// the tick.
//
// Contact rules (a begin is reported once per pair of colliders):
//  - a trigger event when either collider is a trigger, a collision event when both are solid;
//  - a pair reports only when at least one side has a rigidbody; a solid pair only when at least
//    one body is dynamic, unless a kinematic body asks for full kinematic contacts;
//  - Box2D never pairs two non-dynamic bodies, so the engine queries kinematic bodies' overlaps
//    itself each tick;
//  - the event reaches the behaviours of each collider's object and, when different, of the
//    object that holds its rigidbody, each with the other collider.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "component.h"
#include "vec.h"

class Collider;
class Rigidbody;
class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

enum class BodyType { Dynamic, Kinematic };

/// A body that physics moves (dynamic) or code moves (kinematic). Colliders on this object and
/// on descendants without a rigidbody of their own belong to it.
class Rigidbody : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1;
  float mass = 1;  ///< kg; density of the colliders is derived from it
  float linearDamping = 0;
  float angularDamping = 0.05f;
  bool fixedRotation = false;
  /// A kinematic body that reports solid contacts with kinematic and static colliders too.
  bool useFullKinematicContacts = false;
  /// Continuous collision (bullets).
  bool bullet = false;

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;  ///< degrees per second
  void setAngularVelocity(float degreesPerSecond);
  void addForce(Vec2 force);      ///< newtons, at the centre of mass, this step
  void addImpulse(Vec2 impulse);  ///< kg·units/s
  void setBodyType(BodyType type);  ///< applied at the end of the tick
  void setGravityScale(float g);
  void setFixedRotation(bool on);

  b2Body* body() const { return m_body; }

  void attached() override;
  void detached() override;
  void activeChanged() override;

 private:
  friend class PhysicsWorld;
  b2Body* m_body = nullptr;
  Vec2 m_pendingVelocity{};
  bool m_hasPendingVelocity = false;
};

/// A shape that touches other shapes. Solid or trigger, enabled or not.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset{0, 0};
  float friction = 0.4f;
  float bounciness = 0;

  /// The rigidbody this collider belongs to: its own object's, or the nearest ancestor's.
  Rigidbody* attachedRigidbody() const;
  /// The world point closest to `p` on this collider (p itself when inside).
  Vec2 closestPoint(Vec2 p) const;
  bool overlapPoint(Vec2 p) const;

  void attached() override;
  void detached() override;
  void activeChanged() override;

  /// Box2D fixtures of this collider (an edge chain has several).
  const std::vector<b2Fixture*>& fixtures() const { return m_fixtures; }
  /// Rebuilds the shape after a change of size or scale (circles change radius in place).
  void markShapeDirty();

 protected:
  friend class PhysicsWorld;
  /// Adds the fixtures to `body` at the collider's place relative to the body's object.
  virtual void buildFixtures(b2Body* body) = 0;
  std::vector<b2Fixture*> m_fixtures;
  uint64_t m_builtScaleVersion = 0;
  bool m_dirty = true;
  b2Body* m_staticBody = nullptr;  ///< own static body when no rigidbody holds it
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};
  float edgeRadius = 0;

 protected:
  void buildFixtures(b2Body* body) override;
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  void buildFixtures(b2Body* body) override;
};

/// A convex polygon (at most 8 points; concave outlines go in several colliders).
class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points;

 protected:
  void buildFixtures(b2Body* body) override;
};

/// An open chain of segments.
class EdgeCollider : public Collider {
 public:
  std::vector<Vec2> points;

 protected:
  void buildFixtures(b2Body* body) override;
};

/// A revolute joint between this object's rigidbody and another (or the world when none).
class HingeJoint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec2 anchor{0, 0};           ///< in this object's local space
  Vec2 connectedAnchor{0, 0};  ///< in the connected object's local space (world when none)
  bool enableCollision = false;

  void attached() override;
  void detached() override;
  void activeChanged() override;

 private:
  friend class PhysicsWorld;
  b2Joint* m_joint = nullptr;
};

/// What a solid contact carries to onCollisionEnter.
struct Collision {
  Collider* collider = nullptr;       ///< the receiving side's collider
  Collider* otherCollider = nullptr;  ///< the other side's collider
  SceneObject* gameObject = nullptr;  ///< the other side's object (of its collider)
  Rigidbody* rigidbody = nullptr;     ///< the other side's rigidbody, if any
  Vec2 point{};                       ///< a contact point, world
  Vec2 normal{};                      ///< from the receiving side toward the other
  Vec2 relativeVelocity{};
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld {
 public:
  static constexpr int kMaxLayers = 32;
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();

  Vec2 gravity() const;
  void setGravity(Vec2 g);

  // -- layers ---------------------------------------------------------------------------------
  /// The index of a named layer, or -1. "Default" is layer 0.
  int layerIndex(const std::string& name) const;
  const std::string& layerName(int index) const;
  /// Defines a named layer at an index (loaded from assets/physics.json at start).
  void defineLayer(int index, const std::string& name);
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  uint32_t layerMask(std::initializer_list<const char*> names) const;

  // -- pairs ----------------------------------------------------------------------------------
  /// Makes two colliders pass through each other (and report nothing), or meet again.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnored(const Collider& a, const Collider& b) const;

  // -- queries (enabled colliders on active objects only) -------------------------------------
  RaycastHit raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask = kAllLayers,
                     bool includeTriggers = false) const;
  std::vector<Collider*> overlapCircle(Vec2 center, float radius,
                                       uint32_t layerMask = kAllLayers) const;
  /// The collider at a world point; the first one found when several overlap.
  Collider* overlapPoint(Vec2 point, uint32_t layerMask = kAllLayers) const;
  std::vector<Collider*> overlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers) const;

  // -- the tick (called by Engine) ------------------------------------------------------------
  /// Pushes code-made moves to bodies, steps Box2D, dispatches contact begins, syncs transforms.
  void step(float dt);
  /// Applies body type changes and removals queued during the tick.
  void applyDeferred();

  b2World& world();

  // -- used by the components -----------------------------------------------------------------
  void colliderAttached(Collider& c);
  void colliderDetached(Collider& c);
  void rigidbodyAttached(Rigidbody& rb);
  void rigidbodyDetached(Rigidbody& rb);
  void jointAttached(HingeJoint& j);
  void jointDetached(HingeJoint& j);
  void activeChanged(Component& c);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};
