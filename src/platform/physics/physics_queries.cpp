// Queries: ray casts, circle overlaps and the collider at a point. They see enabled colliders on
// active objects only (the others have no fixtures).
#include <algorithm>

#include "platform/engine.h"
#include "platform/physics/physics_impl.h"

namespace {
// The filter's categoryBits hold a layer index, not a bit flag, so the mask is shifted down by it:
// mask 8 admits layer 3 (8 >> 3 is 1) and refuses layer 2 (8 >> 2 is 2, whose low bit is 0).
bool inMask(const b2Fixture* f, uint32_t mask) { return (mask >> layerOf(f)) & 1u; }

// A collider made of several fixtures is reported once per fixture; the search keeps it to one
// entry, in the order found.
void addOnce(std::vector<Collider*>& out, Collider* c) {
  if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

/// Colliders containing a point, in the order the broad phase finds them.
struct PointQuery : b2QueryCallback {
  b2Vec2 point;
  uint32_t mask = PhysicsWorld::kAllLayers;
  bool includeTriggers = true;
  bool firstOnly = false;
  std::vector<Collider*> found;
  bool ReportFixture(b2Fixture* f) override {
    if (!inMask(f, mask) || (f->IsSensor() && !includeTriggers)) return true;
    // The query reports fixtures by their bounding boxes, so the exact shape test has to follow.
    if (!f->TestPoint(point)) return true;
    addOnce(found, colliderOf(f));
    // Returning false ends the whole query, while true asks for the next fixture.
    return !firstOnly;
  }
};

struct NearestRay : b2RayCastCallback {
  uint32_t mask = PhysicsWorld::kAllLayers;
  bool includeTriggers = false;
  b2Fixture* hit = nullptr;
  b2Vec2 point{0, 0}, normal{0, 0};
  float fraction = 1;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
    // -1 leaves the ray's length as it is; returning 0 would end the cast here.
    if (!inMask(f, mask) || (f->IsSensor() && !includeTriggers)) return -1;  // look through it
    hit = f;
    point = p;
    normal = n;
    fraction = frac;
    return frac;  // only nearer hits from now on
  }
};

// There is no sensor test here, so triggers are found along with solid colliders.
struct CircleQuery : b2QueryCallback {
  b2CircleShape circle;
  b2Transform at;
  uint32_t mask = PhysicsWorld::kAllLayers;
  std::vector<Collider*> found;
  bool ReportFixture(b2Fixture* f) override {
    if (!inMask(f, mask)) return true;
    // Child index 0 is enough: circles, polygons and single edges each have just one child.
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform()))
      addOnce(found, colliderOf(f));
    return true;
  }
};

std::vector<Collider*> pointQuery(b2World& world, Vec2 p, uint32_t mask, bool triggers,
                                  bool firstOnly) {
  PointQuery q;
  q.point = {p.x, p.y};
  q.mask = mask;
  q.includeTriggers = triggers;
  q.firstOnly = firstOnly;
  b2AABB box;
  box.lowerBound = q.point - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = q.point + b2Vec2(b2_epsilon, b2_epsilon);
  world.QueryAABB(&q, box);
  // `found` is a member, so without the move it would be copied on return.
  return std::move(q.found);
}
}  // namespace

RaycastHit PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                 bool includeTriggers) const {
  RaycastHit hit;
  // A ray that starts inside a collider hits it where it starts.
  auto inside = pointQuery(m_impl->world, origin, layerMask, includeTriggers, true);
  float len = direction.length();
  // This comes before the distance check, so even a ray of zero length hits a collider it starts
  // in.
  if (!inside.empty()) {
    hit.collider = inside.front();
    hit.point = origin;
    // The normal points back along the ray at unit length: direction (3, 4) gives (-0.6, -0.8).
    hit.normal = len > 0 ? direction * (-1.0f / len) : Vec2{0, 0};
    hit.distance = 0;
    return hit;
  }
  if (distance <= 0 || len <= 0) return hit;
  // Direction need not be unit length: (3, 4) with distance 10 ends at origin + (6, 8).
  Vec2 end = origin + direction * (distance / len);
  NearestRay ray;
  ray.mask = layerMask;
  ray.includeTriggers = includeTriggers;
  m_impl->world.RayCast(&ray, {origin.x, origin.y}, {end.x, end.y});
  if (!ray.hit) return hit;
  hit.collider = colliderOf(ray.hit);
  hit.point = {ray.point.x, ray.point.y};
  hit.normal = {ray.normal.x, ray.normal.y};
  // The fraction is a share of origin to end, which is `distance` long: 0.25 of 10 is 2.5.
  hit.distance = ray.fraction * distance;
  return hit;
}

std::vector<Collider*> PhysicsWorld::overlapCircle(Vec2 center, float radius,
                                                   uint32_t layerMask) const {
  CircleQuery q;
  q.circle.m_radius = std::max(radius, 0.0f);
  // The circle stays at its local origin because the transform `at` carries the centre; setting
  // both would count it twice.
  q.circle.m_p = {0, 0};
  q.at.Set({center.x, center.y}, 0);
  q.mask = layerMask;
  b2AABB box;
  box.lowerBound = {center.x - radius, center.y - radius};
  box.upperBound = {center.x + radius, center.y + radius};
  m_impl->world.QueryAABB(&q, box);
  return std::move(q.found);
}

Collider* PhysicsWorld::overlapPoint(Vec2 point, uint32_t layerMask) const {
  // Triggers count here; where colliders overlap, the broad phase's order decides which one is
  // returned.
  auto found = pointQuery(m_impl->world, point, layerMask, true, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<Collider*> PhysicsWorld::overlapPointAll(Vec2 point, uint32_t layerMask) const {
  return pointQuery(m_impl->world, point, layerMask, true, false);
}
