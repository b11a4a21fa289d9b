#include "platform/physics/physics_tunnelling.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

/// The radius of the largest circle about the body's origin that each of its shapes surely
/// covers from its own centre: a circle's radius, a polygon's distance from its centroid to its
/// nearest side. Edges and chains are thin: 0.
float innerRadius(const b2Body& body) {
  float best = INFINITY;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    const b2Shape* s = f->GetShape();
    float r = 0;
    if (s->GetType() == b2Shape::e_circle) {
      r = s->m_radius;
    } else if (s->GetType() == b2Shape::e_polygon) {
      auto* p = static_cast<const b2PolygonShape*>(s);
      r = INFINITY;
      for (int i = 0; i < p->m_count; ++i)
        r = std::min(r, b2Dot(p->m_normals[i], p->m_vertices[i] - p->m_centroid));
      r += p->m_radius;
    }
    best = std::min(best, r);
  }
  return std::isfinite(best) ? best : 0;
}

/// The farthest a point of the body's shapes lies from its centre of mass.
float outerReach(const b2Body& body) {
  float reach = 0;
  b2Vec2 c = body.GetLocalCenter();
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* s = f->GetShape();
    if (s->GetType() == b2Shape::e_circle) {
      auto* circle = static_cast<const b2CircleShape*>(s);
      reach = std::max(reach, (circle->m_p - c).Length() + circle->m_radius);
    } else if (s->GetType() == b2Shape::e_polygon) {
      auto* p = static_cast<const b2PolygonShape*>(s);
      for (int i = 0; i < p->m_count; ++i) reach = std::max(reach, (p->m_vertices[i] - c).Length() + p->m_radius);
    } else {
      return INFINITY;  // thin shapes: always swept
    }
  }
  return reach;
}

/// How far any point of the body may travel in the step: its speed after this step's gravity,
/// plus its spin at its farthest point.
float travel(const b2Body& body, b2Vec2 gravity, float dt) {
  b2Vec2 v = body.GetLinearVelocity();
  if (body.GetType() == b2_dynamicBody) v += dt * body.GetGravityScale() * gravity;
  float spin = std::fabs(body.GetAngularVelocity()) * outerReach(body);
  return (v.Length() + spin) * dt;
}

}  // namespace

bool anyBodyCouldTunnel(const b2World& world, float dt) {
  const b2Vec2 gravity = world.GetGravity();
  float smallestDynamic = INFINITY;
  float fastestKinematic = 0;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (!b->IsEnabled() || !b->IsAwake() || b->GetType() == b2_staticBody) continue;
    if (!b->GetFixtureList()) continue;
    if (b->GetType() == b2_kinematicBody) {
      fastestKinematic = std::max(fastestKinematic, travel(*b, gravity, dt));
      continue;
    }
    if (b->IsBullet()) return true;
    float radius = innerRadius(*b);
    if (travel(*b, gravity, dt) >= radius) return true;
    smallestDynamic = std::min(smallestDynamic, radius);
  }
  return fastestKinematic > 0 && fastestKinematic >= smallestDynamic;
}
