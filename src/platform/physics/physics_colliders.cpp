// Colliders: where their fixtures live, how their shapes follow the fields and the scale.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine.h"
#include <box2d/b2_distance.h>

#include "platform/physics/physics_impl.h"
#include "platform/trace.h"

namespace {
/// Shapes smaller than this (world units) have no area worth simulating: a collider scaled down
/// to nothing has no fixtures until it grows again.
constexpr float kMinExtent = 0.001f;
constexpr float kMinArea = 1e-6f;

// Twice the signed area of the triangle a, b, c: positive when the path turns left at b, zero when
// the three lie on a line.
float cross(b2Vec2 a, b2Vec2 b, b2Vec2 c) { return b2Cross(b - a, c - a); }

// Shoelace sum, positive for counter-clockwise outlines: the unit square (0,0), (1,0), (1,1),
// (0,1) adds up to 0 + 1 + 1 + 0, halved to 1. Clockwise it gives -1.
float signedArea(const std::vector<b2Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
  return a * 0.5f;
}

// Needs counter-clockwise order, since a right turn is what counts as a dent. Points in line with
// their neighbours pass.
bool isConvex(const std::vector<b2Vec2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0) return false;
  return true;
}

/// True when every point stands apart from the others by more than Box2D welds together.
bool pointsApart(const std::vector<b2Vec2>& p) {
  // Box2D merges points closer than this when it builds a polygon, which could leave fewer than
  // the three it needs.
  const float weld = 0.5f * b2_linearSlop;
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j)
      if (b2DistanceSquared(p[i], p[j]) <= weld * weld) return false;
  return true;
}

// The triangle must run counter-clockwise. Its border counts as inside, so a point touching the
// edge of an ear blocks that ear.
bool pointInTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

/// Cuts a simple counter-clockwise outline into triangles (ear clipping).
void triangulate(std::vector<b2Vec2> poly, std::vector<std::array<b2Vec2, 3>>& out) {
  size_t guard = poly.size() * poly.size();
  while (poly.size() > 3 && guard-- > 0) {
    size_t n = poly.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      b2Vec2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
      if (cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        // The ear's own corners lie on its border and would count as inside.
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
        if (pointInTriangle(poly[k], a, b, c)) empty = false;
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      // Dropping the tip joins a to c and keeps the winding, so the next pass works on a smaller
      // outline of the same kind.
      poly.erase(poly.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // the outline crosses itself: keep what was cut
  }
  // When every ear is found, 5 points give two ears and this last piece.
  if (poly.size() == 3) out.push_back({poly[0], poly[1], poly[2]});
}

void addPolygon(ShapeSet& out, const std::vector<b2Vec2>& p) {
  // Box2D asserts on polygons it cannot build, so unfit pieces, such as slivers from triangulate,
  // are left out without a message.
  if (p.size() < 3 || p.size() > b2_maxPolygonVertices) return;
  if (std::fabs(signedArea(p)) < kMinArea || !pointsApart(p)) return;
  b2PolygonShape shape;
  shape.Set(p.data(), static_cast<int32>(p.size()));
  out.polygons.push_back(shape);
}

/// An outline in body space as Box2D polygons: one when it is convex and small enough,
/// triangles otherwise.
void addOutline(ShapeSet& out, std::vector<b2Vec2> p) {
  if (p.size() < 3) return;
  // Must come first: isConvex and the ear test both take a left turn as outward.
  if (signedArea(p) < 0) std::reverse(p.begin(), p.end());  // a mirrored scale flips the winding
  if (std::fabs(signedArea(p)) < kMinArea) return;
  if (p.size() <= b2_maxPolygonVertices && isConvex(p)) {
    addPolygon(out, p);
    return;
  }
  std::vector<std::array<b2Vec2, 3>> triangles;
  triangulate(std::move(p), triangles);
  for (auto& t : triangles) addPolygon(out, {t[0], t[1], t[2]});
}

const char* objectName(const Collider& c) { return c.gameObject().name.c_str(); }

/// A length or coordinate of a shape that Box2D can hold: finite and not absurdly large.
bool usableExtent(float v) { return std::isfinite(v) && std::fabs(v) <= PhysicsWorld::kMaxShapeExtent; }
bool usableExtent(Vec2 v) { return usableExtent(v.x) && usableExtent(v.y); }

/// A collider whose shape cannot be simulated gets no fixtures (it is rebuilt, and reported again,
/// only when its fields or scale change).
void reportUnusableShape(const Collider& c) {
  debugLog(std::string("physics: the collider on '") + objectName(c) +
           "' has a size, scale or point that is not finite or too large: it has no shape");
}
}  // namespace

// ---- Collider ----------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
  // Once the world has the collider, m_rigidbody is kept by refreshCollider. Before that the
  // parents are searched, and a rigidbody that has no body yet is still accepted at the end.
  if (m_world) return m_rigidbody;
  bool waiting = false;
  Rigidbody* rb = PhysicsWorld::Impl::owningRigidbody(*this, waiting);
  return rb ? rb : gameObject().getComponentInParent<Rigidbody>();
}

bool Collider::overlapPoint(Vec2 p) const {
  // Box2D's edge shapes have no inside, so an EdgeCollider reports false for any point.
  for (b2Fixture* f : m_fixtures)
    if (f->TestPoint({p.x, p.y})) return true;
  return false;
}

Vec2 Collider::closestPoint(Vec2 p) const {
  if (m_fixtures.empty()) return p;
  if (overlapPoint(p)) return p;
  b2CircleShape dot;
  dot.m_radius = 0;
  b2DistanceInput in;
  in.proxyB.Set(&dot, 0);
  in.transformB.SetIdentity();
  in.transformB.p = {p.x, p.y};
  // Measures to the rounded surface; otherwise a circle would give its centre as the closest
  // point.
  in.useRadii = true;
  float best = b2_maxFloat;
  Vec2 bestPoint = p;
  for (b2Fixture* f : m_fixtures) {
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      in.proxyA.Set(f->GetShape(), child);
      in.transformA = f->GetBody()->GetTransform();
      b2SimplexCache cache;
      // A count of 0 starts the search afresh; the cache has no earlier result for this pair.
      cache.count = 0;
      b2DistanceOutput outp;
      b2Distance(&outp, &cache, &in);
      if (outp.distance < best) {
        best = outp.distance;
        bestPoint = Vec2(outp.pointA.x, outp.pointA.y);
      }
    }
  }
  return bestPoint;
}

void Collider::attached() { engine().physics().colliderAttached(*this); }
void Collider::detached() {
  if (m_world) m_world->colliderDetached(*this);
}
void Collider::activeChanged() {
  if (m_world) m_world->m_impl->refreshCollider(*this);
}
void Collider::markShapeDirty() { m_dirty = true; }

Vec2 Collider::planeScale() const {
  Vec3 s = gameObject().lossyScale();
  return {s.x, s.y};
}

Vec2 Collider::toBodySpace(Vec2 local, const b2Body& body) const {
  // The offset is in the object's own units and so is scaled too: local 0.5 plus offset 1 at scale
  // 2 ends at 3.
  Vec2 p = local + offset;
  const SceneObject& o = gameObject();
  const SceneObject* bodyObject = m_rigidbody ? &m_rigidbody->gameObject() : &o;
  if (bodyObject == &o) {
    // The body turns with the object; only the scale is left to apply.
    Vec2 s = planeScale();
    return {p.x * s.x, p.y * s.y};
  }
  // Below the body's object: through the world, into the frame of the body's object (which the
  // body follows, even when code has just moved it).
  (void)body;
  Vec2 w = o.transformPoint(p);
  Vec3 origin = bodyObject->position();
  float a = bodyObject->rotation() / kDegreesPerRadian;
  b2Transform xf({origin.x, origin.y}, b2Rot(a));
  // Box2D bodies have no scale, so scale stays in the result while position and turn are taken
  // out. With the body's object at (10, 0) turned 90 degrees, world point (10, 2) becomes (2, 0).
  b2Vec2 q = b2MulT(xf, b2Vec2(w.x, w.y));
  return {q.x, q.y};
}

// ---- shapes ------------------------------------------------------------------------------------

void BoxCollider::makeShapes(ShapeSet& out, const b2Body& body) const {
  Vec2 s = planeScale();
  // A mirrored scale is negative, and a box needs positive half sizes.
  float hx = std::fabs(size.x * s.x) * 0.5f, hy = std::fabs(size.y * s.y) * 0.5f;
  Vec2 c = toBodySpace({0, 0}, body);
  float roundingScale = std::max(std::fabs(s.x), std::fabs(s.y));
  // Comes before the minimum check, because NaN compares false there and would slip through to
  // Box2D.
  if (!usableExtent(hx) || !usableExtent(hy) || !usableExtent(c) || !usableExtent(edgeRadius * roundingScale)) {
    reportUnusableShape(*this);
    return;
  }
  if (hx < kMinExtent || hy < kMinExtent) return;
  float angle = 0;
  // A collider on the body's own object turns with the body; only one below it needs its angle
  // relative to the body.
  if (m_rigidbody && &m_rigidbody->gameObject() != &gameObject())
    angle = (gameObject().rotation() - m_rigidbody->gameObject().rotation()) / kDegreesPerRadian;
  b2PolygonShape shape;
  shape.SetAsBox(hx, hy, {c.x, c.y}, angle);
  float rounding = edgeRadius * roundingScale;
  // The rounding goes outside the box: size 1 with rounding 0.1 reaches 0.6 from the centre.
  // Box2D's own thin skin remains as the least value.
  if (rounding > shape.m_radius) shape.m_radius = rounding;
  out.polygons.push_back(shape);
}
bool BoxCollider::shapeChanged() const {
  return size != m_builtSize || offset != m_builtOffset || edgeRadius != m_builtEdgeRadius;
}
void BoxCollider::rememberShape() {
  m_builtSize = size;
  m_builtOffset = offset;
  m_builtEdgeRadius = edgeRadius;
}

void CircleCollider::makeShapes(ShapeSet& out, const b2Body& body) const {
  Vec2 s = planeScale();
  // A Box2D circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scale (2,
  // -3) gives 1.5.
  float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  Vec2 c = toBodySpace({0, 0}, body);
  if (!usableExtent(r) || !usableExtent(c)) {
    reportUnusableShape(*this);
    return;
  }
  if (r < kMinExtent) return;
  b2CircleShape shape;
  shape.m_radius = r;
  shape.m_p = {c.x, c.y};
  out.circles.push_back(shape);
}
bool CircleCollider::shapeChanged() const {
  return radius != m_builtRadius || offset != m_builtOffset;
}
void CircleCollider::rememberShape() {
  m_builtRadius = radius;
  m_builtOffset = offset;
}

void PolygonCollider::makeShapes(ShapeSet& out, const b2Body& body) const {
  if (points.size() < 3) {
    if (!points.empty())
      debugLog(std::string("PolygonCollider on '") + objectName(*this) +
               "' needs at least 3 points: it has no shape");
    return;
  }
  std::vector<b2Vec2> p;
  p.reserve(points.size());
  for (Vec2 q : points) {
    Vec2 b = toBodySpace(q, body);
    if (!usableExtent(b)) {
      // One bad point gives up the whole outline; nothing has gone into out yet.
      reportUnusableShape(*this);
      return;
    }
    p.push_back({b.x, b.y});
  }
  addOutline(out, std::move(p));
}
bool PolygonCollider::shapeChanged() const {
  return points != m_builtPoints || offset != m_builtOffset;
}
void PolygonCollider::rememberShape() {
  m_builtPoints = points;
  m_builtOffset = offset;
}

void EdgeCollider::makeShapes(ShapeSet& out, const b2Body& body) const {
  // Written as i + 1 < size because size - 1 would wrap around for an empty list. The chain stays
  // open: 4 points make 3 edges.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = toBodySpace(points[i], body), b = toBodySpace(points[i + 1], body);
    if (!usableExtent(a) || !usableExtent(b)) {
      // Edges from earlier segments go as well, so a bad point does not leave half a chain behind.
      out.edges.clear();
      reportUnusableShape(*this);
      return;
    }
    if (distance(a, b) < kMinExtent) continue;
    b2EdgeShape shape;
    shape.SetTwoSided({a.x, a.y}, {b.x, b.y});
    out.edges.push_back(shape);
  }
}
bool EdgeCollider::shapeChanged() const {
  return points != m_builtPoints || offset != m_builtOffset;
}
void EdgeCollider::rememberShape() {
  m_builtPoints = points;
  m_builtOffset = offset;
}

// ---- the world's side --------------------------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::owningRigidbody(const Collider& c, bool& waiting) {
  waiting = false;
  for (const SceneObject* o = &c.gameObject(); o; o = o->parent()) {
    Rigidbody* rb = o->getComponent<Rigidbody>();
    // A rigidbody on its way out is passed over, so its colliders can find the next one up, or
    // none.
    if (!rb || rb->m_gone) continue;
    if (rb->m_body) return rb;
    // Its rigidbody is not attached yet (a batch being built): it will call for its colliders.
    waiting = true;
    return nullptr;
  }
  return nullptr;
}

void PhysicsWorld::Impl::addActive(Collider& c) {
  if (c.m_liveIndex >= 0) return;
  c.m_liveIndex = static_cast<int>(active.size());
  active.push_back(&c);
}

void PhysicsWorld::Impl::removeActive(Collider& c) {
  if (c.m_liveIndex < 0) return;
  Collider* last = active.back();
  // The last entry moves into the gap, which costs the same for any list length but changes the
  // order of the list.
  active[static_cast<size_t>(c.m_liveIndex)] = last;
  last->m_liveIndex = c.m_liveIndex;
  active.pop_back();
  // Set last, because c may itself be the last entry, whose index was just written.
  c.m_liveIndex = -1;
}

void PhysicsWorld::Impl::removeFixtures(Collider& c) {
  if (c.m_fixtures.empty()) return;
  // c.m_body must still be the body that owns these fixtures, so callers change it only
  // afterwards.
  for (b2Fixture* f : c.m_fixtures) c.m_body->DestroyFixture(f);
  c.m_fixtures.clear();
  if (c.m_rigidbody) c.m_rigidbody->m_massDirty = true;
}

void PhysicsWorld::Impl::dropStaticBody(Collider& c) {
  if (!c.m_staticBody) return;
  // Fixtures on a rigidbody's body are left alone; those on the static body are cleared first
  // because Box2D frees them with it.
  if (c.m_body == c.m_staticBody) {
    removeFixtures(c);
    c.m_body = nullptr;
  }
  world.DestroyBody(c.m_staticBody);
  c.m_staticBody = nullptr;
}

b2Filter PhysicsWorld::Impl::filterFor(const Collider& c, size_t pieces) {
  b2Filter filter;
  int layer = c.m_builtLayer;
  // The layer is stored as a number, not as a bit: layer 5 is written as 5, not 32. One outside
  // the range counts as layer 0.
  filter.categoryBits = static_cast<uint16>(layer >= 0 && layer < kMaxLayers ? layer : 0);
  filter.maskBits = static_cast<uint16>((c.m_ignored.empty() ? 0 : kHasIgnores) |
                                        (pieces > 1 ? kManyFixtures : 0));
  filter.groupIndex = 0;
  return filter;
}

void PhysicsWorld::Impl::applyFixtureSettings(Collider& c) {
  SceneObject& o = c.gameObject();
  c.m_builtLayer = o.layer;
  c.m_builtTrigger = c.isTrigger;
  c.m_builtFriction = c.friction;
  c.m_builtBounciness = c.bounciness;
  b2Filter filter = filterFor(c, c.m_fixtures.size());
  for (b2Fixture* f : c.m_fixtures) {
    f->SetSensor(c.isTrigger);
    f->SetFriction(c.friction);
    f->SetRestitution(c.bounciness);
    // Box2D looks at a fixture's contacts again whenever its filter is set, so unchanged filters
    // are left alone.
    const b2Filter& now = f->GetFilterData();
    if (now.categoryBits != filter.categoryBits || now.maskBits != filter.maskBits)
      f->SetFilterData(filter);
    else if (filter.maskBits & kHasIgnores)
      f->Refilter();  // its list of ignored partners changed
  }
}

void PhysicsWorld::Impl::reshape(Collider& c) {
  // Shared between calls: these shapes hold only until the next reshape, which works because
  // CreateFixture makes its own copy.
  ShapeSet& shapes = shapeScratch;
  shapes.clear();
  c.makeShapes(shapes, *c.m_body);
  bool inPlace = shapes.size() == c.m_fixtures.size() && !c.m_fixtures.empty();
  for (size_t i = 0; inPlace && i < shapes.size(); ++i)
    inPlace = c.m_fixtures[i]->GetType() == shapes.at(i).GetType();

  if (inPlace) {
    // Same pieces: the shapes change under the fixtures, so contacts carry on (no new begins).
    for (size_t i = 0; i < shapes.size(); ++i) {
      b2Shape* s = c.m_fixtures[i]->GetShape();
      switch (s->GetType()) {
        case b2Shape::e_circle:
          *static_cast<b2CircleShape*>(s) = static_cast<const b2CircleShape&>(shapes.at(i));
          break;
        case b2Shape::e_polygon:
          *static_cast<b2PolygonShape*>(s) = static_cast<const b2PolygonShape&>(shapes.at(i));
          break;
        case b2Shape::e_edge:
          *static_cast<b2EdgeShape*>(s) = static_cast<const b2EdgeShape&>(shapes.at(i));
          break;
        default:
          break;
      }
    }
    if (c.m_body->GetType() == b2_staticBody) {
      c.m_body->SetTransform(c.m_body->GetPosition(), c.m_body->GetAngle());  // new bounds
    } else {
      c.m_body->SetAwake(true);  // a sleeping body would keep its old bounds
      if (c.m_rigidbody) c.m_rigidbody->m_massDirty = true;
    }
  } else {
    removeFixtures(c);
    // Counts the new shapes, as the old fixtures are gone by now.
    b2Filter filter = filterFor(c, shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
      b2FixtureDef def;
      def.shape = &shapes.at(i);
      def.density = 1;  // the rigidbody's mass is spread over its fixtures afterwards
      def.friction = c.m_builtFriction;
      def.restitution = c.m_builtBounciness;
      def.isSensor = c.m_builtTrigger;
      def.filter = filter;
      def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
      c.m_fixtures.push_back(c.m_body->CreateFixture(&def));
      ++fixturesMade;
    }
    if (c.m_rigidbody) c.m_rigidbody->m_massDirty = true;
  }
  // Recorded even when no shape came out, which is what stops syncCollider from rebuilding it on
  // every call.
  c.rememberShape();
  c.m_builtScaleVersion = c.gameObject().scaleVersion();
  c.m_dirty = false;
}

// Can be called in any state. The collider ends up with no fixtures, on the body of its nearest
// rigidbody, or on a static body of its own.
void PhysicsWorld::Impl::refreshCollider(Collider& c) {
  bool want = c.alive() && c.isActiveAndEnabled();
  bool waiting = false;
  Rigidbody* rb = want ? owningRigidbody(c, waiting) : nullptr;
  if (!want || waiting) {
    // The order matters: removeFixtures uses m_body and m_rigidbody, so both are cleared at the
    // end.
    removeFixtures(c);
    dropStaticBody(c);
    removeActive(c);
    c.m_rigidbody = nullptr;
    c.m_body = nullptr;
    return;
  }
  SceneObject& o = c.gameObject();
  if (rb) {
    if (c.m_body != rb->m_body) {
      // Box2D cannot hand a fixture from one body to another, so they are removed here and made
      // anew by reshape.
      removeFixtures(c);
      dropStaticBody(c);
    }
    c.m_rigidbody = rb;
    c.m_body = rb->m_body;
  } else {
    if (c.m_rigidbody || !c.m_staticBody) {
      // Takes fixtures off the former rigidbody's body while m_body still points to it.
      removeFixtures(c);
      c.m_rigidbody = nullptr;
    }
    if (!c.m_staticBody) {
      b2BodyDef def;
      def.type = b2_staticBody;
      bool usable = usablePose(o);
      if (usable) {
        Vec3 p = o.position();
        def.position = {p.x, p.y};
        def.angle = o.rotation() / kDegreesPerRadian;
      }
      // With an unusable pose the body is made disabled at the default place, so that the code
      // below still has one to work with.
      def.enabled = usable;
      c.m_staticBody = world.CreateBody(&def);
      if (!usable) removeUnusable(o, nullptr, "its position is not a place in the world");
    }
    c.m_body = c.m_staticBody;
  }
  c.m_builtPoseVersion = o.poseVersion();
  if (c.m_rigidbody && &c.m_rigidbody->gameObject() != &o) {
    const SceneObject& bo = c.m_rigidbody->gameObject();
    Vec3 wp = o.position();
    // The baseline against which syncCollider measures moves relative to the body's object.
    c.m_builtRelativePosition = bo.inverseTransformPoint({wp.x, wp.y});
    c.m_builtRelativeAngle = o.rotation() - bo.rotation();
  }
  // Settings first, so that new fixtures are made with them.
  c.m_builtLayer = o.layer;
  c.m_builtTrigger = c.isTrigger;
  c.m_builtFriction = c.friction;
  c.m_builtBounciness = c.bounciness;
  applyFixtureSettings(c);
  reshape(c);
  addActive(c);
  // Done at once, so that the body has its proper mass before the next prepareBody.
  if (rb && rb->m_massDirty) applyMass(*rb);
}

void PhysicsWorld::Impl::syncCollider(Collider& c) {
  SceneObject& o = c.gameObject();
  if (o.layer != c.m_builtLayer || c.isTrigger != c.m_builtTrigger ||
      c.friction != c.m_builtFriction || c.bounciness != c.m_builtBounciness)
    applyFixtureSettings(c);
  // shapeChanged comes last since it may compare whole point lists, which the cheaper tests can
  // spare.
  bool rebuild = c.m_dirty || o.scaleVersion() != c.m_builtScaleVersion || c.shapeChanged();
  if ((!c.m_rigidbody || &c.m_rigidbody->gameObject() != &o) &&
      o.poseVersion() != c.m_builtPoseVersion) {
    // Moved, perhaps to another parent: it may belong to another body now.
    bool waiting = false;
    if (owningRigidbody(c, waiting) != c.m_rigidbody || waiting) {
      refreshCollider(c);
      return;
    }
  }
  if (!c.m_rigidbody) {
    // A static collider moved by code goes straight to its new place.
    uint64_t v = o.poseVersion();
    if (v != c.m_builtPoseVersion) {
      // Stored before the check, so one bad move is handled once.
      c.m_builtPoseVersion = v;
      if (!usablePose(o)) {
        removeUnusable(o, c.m_body, "code moved it to a position that is not a place in the world");
        return;
      }
      Vec3 p = o.position();
      c.m_body->SetTransform({p.x, p.y}, o.rotation() / kDegreesPerRadian);
    }
  } else if (&c.m_rigidbody->gameObject() != &o) {
    // Below its body's object: rebuilt when it moved relative to that object.
    uint64_t v = o.poseVersion();
    if (v != c.m_builtPoseVersion) {
      c.m_builtPoseVersion = v;
      const SceneObject& bo = c.m_rigidbody->gameObject();
      Vec3 wp = o.position();
      Vec2 rel = bo.inverseTransformPoint({wp.x, wp.y});
      float angle = o.rotation() - bo.rotation();
      // When body and child move together the pose version changes but the relative pose does not:
      // a child 2 units to the right stays at (2, 0). The small margins absorb rounding, so no
      // rebuild follows.
      if (distance(rel, c.m_builtRelativePosition) > 1e-5f ||
          std::fabs(angle - c.m_builtRelativeAngle) > 1e-3f) {
        c.m_builtRelativePosition = rel;
        c.m_builtRelativeAngle = angle;
        rebuild = true;
      }
    }
  }
  if (rebuild) reshape(c);
}

// Looks at the whole subtree, even below other rigidbodies; refreshCollider decides for each
// collider where it belongs.
void PhysicsWorld::Impl::rehomeColliders(SceneObject& root) {
  if (root.isBeingDestroyed()) return;  // its colliders are leaving too
  for (auto& comp : root.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()))
      if (c->m_world == &self) refreshCollider(*c);
  for (SceneObject* child : root.children()) rehomeColliders(*child);
}

// Must run while the body still exists, because removeFixtures works through it. Colliders on
// other bodies in the subtree are left alone.
void PhysicsWorld::Impl::releaseColliders(SceneObject& root, Rigidbody& rb) {
  for (auto& comp : root.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_rigidbody == &rb) {
      removeFixtures(*c);
      removeActive(*c);
      c->m_rigidbody = nullptr;
      c->m_body = nullptr;
    }
  for (SceneObject* child : root.children()) releaseColliders(*child, rb);
}
