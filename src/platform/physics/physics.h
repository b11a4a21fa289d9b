// 2D physics over Box2D 2.4: rigidbodies, colliders, hinge joints, layers, queries and contacts.
//
// Units are world units (levels are laid out at 0.1 to 10 units) and seconds; angles in degrees.
// Box2D's world is never changed inside its callbacks: the contact listener only copies plain
// event data; dispatch happens after the step, and body removals and type changes at the end of
// the tick.
//
// One step (PhysicsWorld::step), in this order:
//  1. what code changed reaches Box2D: collider fields, layers, scale (circles resize in place,
//     other shapes are reshaped in place when their pieces match, else rebuilt), static poses
//     (teleport), dynamic poses (teleport, velocity kept), kinematic poses (the body travels there
//     over this step, pushing what it meets, and lands exactly there), rigidbody fields, joints;
//  2. Box2D steps (8 velocity and 3 position iterations);
//  3. objects take their bodies' poses (their poseVersion does not change);
//  4. the pairs Box2D never makes are found (each kinematic body's overlaps);
//  5. contact begins are dispatched, in the order they happened. Objects already stand where the
//     step put them, so a rule that moves something by code is not overwritten.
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
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/vec.h"

class Collider;
class Rigidbody;
class b2World;
class b2Body;
class b2Fixture;
class b2Joint;
class b2Shape;
class Behaviour;
class PhysicsWorld;
struct ShapeSet;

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
  float m_pendingAngularVelocity = 0;
  bool m_hasPendingAngularVelocity = false;

  PhysicsWorld* m_world = nullptr;
  bool m_gone = false;         ///< detached: colliders no longer count on it
  bool m_massDirty = false;    ///< fixtures changed: the mass is spread again before the step
  bool m_wasAwake = false;     ///< awake when the step began (its last move before sleep counts)
  int m_index = -1;            ///< place in the world's list of rigidbodies
  BodyType m_appliedType = BodyType::Dynamic;
  uint64_t m_syncedPoseVersion = 0;
  float m_appliedMass = -1;
  /// A kinematic body moved by code this tick travels to this pose over the step.
  bool m_movingToTarget = false;
  Vec2 m_targetPosition{};
  float m_targetAngle = 0;  ///< radians
  Vec2 m_ownVelocity{};     ///< the velocity code gave a kinematic body (restored after a move)
  float m_ownAngularVelocity = 0;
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
  /// Changes to the public fields are also noticed by the world at the next step.
  void markShapeDirty();

 protected:
  friend class PhysicsWorld;
  /// Appends the collider's Box2D shapes, in the frame of `body`, at the collider's place and
  /// scale. Nothing when the shape has no area (a zero scale).
  virtual void makeShapes(ShapeSet& out, const b2Body& body) const = 0;
  /// True when the size fields differ from those the fixtures were built with.
  virtual bool shapeChanged() const = 0;
  /// Notes the size fields the fixtures are built with.
  virtual void rememberShape() = 0;
  /// Maps a point of this collider's local space (offset included) into `body`'s frame.
  Vec2 toBodySpace(Vec2 local, const b2Body& body) const;
  /// The world scale of this collider's object in the plane.
  Vec2 planeScale() const;
  /// Adds one fixture with this collider's material, sensor flag and layer.

  std::vector<b2Fixture*> m_fixtures;
  uint64_t m_builtScaleVersion = 0;
  bool m_dirty = true;
  b2Body* m_staticBody = nullptr;  ///< own static body when no rigidbody holds it
  Rigidbody* m_rigidbody = nullptr;  ///< the rigidbody whose body holds the fixtures, if any

 private:
  PhysicsWorld* m_world = nullptr;  ///< the rigidbody whose body holds the fixtures, if any
  b2Body* m_body = nullptr;          ///< the body the fixtures are on (rigidbody's or static)
  uint32_t m_serial = 0;             ///< creation number, for pair keys in a stable order
  int m_liveIndex = -1;              ///< place in the world's list of active colliders
  int m_allIndex = -1;               ///< place in the world's list of attached colliders
  bool m_attachedToWorld = false;
  // What the fixtures were built with, to notice changes made by code.
  int m_builtLayer = 0;
  bool m_builtTrigger = false;
  float m_builtFriction = 0, m_builtBounciness = 0;
  uint64_t m_builtPoseVersion = 0;
  Vec2 m_builtRelativePosition{};  ///< for colliders below their body's object
  float m_builtRelativeAngle = 0;
  /// Colliders this one passes through (ignoreCollision), both ways.
  std::vector<Collider*> m_ignored;
  /// Behaviours that hear this collider's contacts: its object's, then its rigidbody object's.
  std::vector<Behaviour*> m_receivers;
  uint64_t m_receiversVersion = ~0ull, m_receiversBodyVersion = ~0ull;
  const SceneObject* m_receiversBodyObject = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};
  float edgeRadius = 0;  ///< rounds the corners and grows the box by this much

 protected:
  void makeShapes(ShapeSet& out, const b2Body& body) const override;
  bool shapeChanged() const override;
  void rememberShape() override;

 private:
  Vec2 m_builtSize{}, m_builtOffset{};
  float m_builtEdgeRadius = 0;
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;  ///< scaled by the larger of the object's plane scales

 protected:
  void makeShapes(ShapeSet& out, const b2Body& body) const override;
  bool shapeChanged() const override;
  void rememberShape() override;

 private:
  float m_builtRadius = 0;
  Vec2 m_builtOffset{};
};

/// A polygon outline. A convex one of at most 8 points is one shape; others are cut into
/// triangles (the outline must not cross itself).
class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points;

 protected:
  void makeShapes(ShapeSet& out, const b2Body& body) const override;
  bool shapeChanged() const override;
  void rememberShape() override;

 private:
  std::vector<Vec2> m_builtPoints;
  Vec2 m_builtOffset{};
};

/// An open chain of two-sided segments.
class EdgeCollider : public Collider {
 public:
  std::vector<Vec2> points;

 protected:
  void makeShapes(ShapeSet& out, const b2Body& body) const override;
  bool shapeChanged() const override;
  void rememberShape() override;

 private:
  std::vector<Vec2> m_builtPoints;
  Vec2 m_builtOffset{};
};

/// A revolute joint between this object's rigidbody and another (or the world when none).
/// Changes to the fields made by code rebuild the joint at the next step.
class HingeJoint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec2 anchor{0, 0};           ///< in this object's local space
  Vec2 connectedAnchor{0, 0};  ///< in the connected object's local space (world when none)
  /// When on, the connected anchor is placed where the anchor is when the joint is made, so the
  /// bodies stay where they are; when off, the joint pulls the two anchors together.
  bool autoConfigureConnectedAnchor = true;
  bool enableCollision = false;
  bool useLimits = false;
  float lowerAngle = 0;  ///< degrees, when useLimits
  float upperAngle = 0;  ///< degrees, when useLimits

  /// The joint in Box2D, once both bodies exist.
  b2Joint* joint() const { return m_joint; }

  void attached() override;
  void detached() override;
  void activeChanged() override;

 private:
  friend class PhysicsWorld;
  b2Joint* m_joint = nullptr;
  PhysicsWorld* m_world = nullptr;
  int m_index = -1;
  // What the joint was built with, to notice changes made by code.
  Rigidbody* m_builtConnected = nullptr;
  bool m_builtConnectedAlive = false;
  Vec2 m_builtAnchor{}, m_builtConnectedAnchor{};
  bool m_builtAuto = true, m_builtCollision = false, m_builtLimits = false;
  float m_builtLower = 0, m_builtUpper = 0;
  bool m_unusableReported = false;  ///< its anchors or limits were logged as unusable
  b2Body* m_builtBodyA = nullptr;
  b2Body* m_builtBodyB = nullptr;
};

/// What a solid contact carries to onCollisionEnter.
struct Collision {
  Collider* collider = nullptr;       ///< the receiving side's collider
  Collider* otherCollider = nullptr;  ///< the other side's collider
  SceneObject* gameObject = nullptr;  ///< the other side's object (of its collider)
  Rigidbody* rigidbody = nullptr;     ///< the other side's rigidbody, if any
  Vec2 point{};                       ///< a contact point, world
  Vec2 normal{};                      ///< from the receiving side toward the other
  Vec2 relativeVelocity{};            ///< the other side's velocity minus the receiver's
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
  /// A body farther than this from the origin (world units, far outside any level) has left the
  /// world: it is removed rather than handed to Box2D, whose precision is long gone out there.
  static constexpr float kPhysicsBound = 1e5f;
  /// Largest extent of one shape (world units).
  static constexpr float kMaxShapeExtent = 1e4f;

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
  /// Reads layer names and the pairs that never meet from a physics settings file:
  ///   { "layers": { "0": "Default", "8": "Gas" }, "ignore": [["Gas", "Gas"]] }
  /// Returns an empty string, or what was wrong (the layers stay as they were then).
  std::string loadSettings(const std::string& path);
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  uint32_t layerMask(std::initializer_list<const char*> names) const;

  // -- pairs ----------------------------------------------------------------------------------
  /// Makes two colliders pass through each other (and report nothing), or meet again.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnored(const Collider& a, const Collider& b) const;

  // -- queries (enabled colliders on active objects only) -------------------------------------
  /// The nearest collider along a ray. A ray starting inside a collider hits it at distance 0,
  /// so a ray of zero length finds the collider at its origin.
  RaycastHit raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask = kAllLayers,
                     bool includeTriggers = false) const;
  /// Every collider (triggers included) that overlaps the circle, each once.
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
  /// Between scenes, with nothing of the old scene left in it: a new Box2D world (same gravity,
  /// layers and settings). Box2D hands out its tree nodes and contacts from what earlier bodies
  /// left behind, and the order of a step's contacts follows them, so without this a level would
  /// play out differently after another level than when it is opened first. Returns false (and
  /// keeps the world) while a body, collider or joint is still attached.
  bool startAfresh();

  b2World& world();
  /// Fixtures built since the world was made (rebuilds included): what loading and shape changes
  /// cost Box2D.
  uint64_t fixturesMade() const;
  /// The engine this world belongs to.
  Engine& engine() const;

  /// Box2D settings of a step.
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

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
  friend class Collider;
  friend class Rigidbody;
  friend class HingeJoint;
  std::unique_ptr<Impl> m_impl;
};
