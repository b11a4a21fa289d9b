/*
 * Implements a tree node whose world position, rotation, scale and active state are worked out on
 * demand by walking up the parent links, so there is no cached world value to go stale.
 * World-space setters convert through the parent and then call the local ones, which bump a
 * version counter. Activation and re-parenting compare the hierarchy state before and after the
 * change, and only a real difference is sent down to the components and on to the engine.
 */
#include "platform/scene_object.h"

#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Positive angles turn from +x towards +y: (1, 0) by 90 degrees gives about (0, 1). Zero returns
// the input untouched, which avoids the trigonometry and its rounding.
Vec2 rotate(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

SceneObject::SceneObject(Scene* scene, std::string name_)
    : name(std::move(name_)), m_scene(scene), m_serial(Engine::current().nextSerial()) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::engine() const { return Engine::current(); }

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->m_parent)
    if (!o->m_activeSelf) return false;
  return true;
}

// Under an inactive parent the flag still flips, but the hierarchy state is false before and
// after, so nobody is notified.
void SceneObject::setActive(bool active) {
  if (m_activeSelf == active) return;
  bool wasActive = activeInHierarchy();
  m_activeSelf = active;
  if (wasActive != activeInHierarchy()) notifyActiveChanged();
}

void SceneObject::notifyActiveChanged() {
  // Children whose own flag is off stay inactive either way: nothing changes for them.
  for (auto& c : m_components)
    if (!c->m_removed) c->activeChanged();
  for (auto* child : m_children)
    if (child->m_activeSelf) child->notifyActiveChanged();
  // Runs after the children's own calls, so a nested subtree can reach awakeTree more than once.
  if (activeInHierarchy()) Engine::current().awakeTree(*this);
}

void SceneObject::bumpPose() { ++m_poseVersion; }
void SceneObject::bumpScale() { ++m_scaleVersion; }

void SceneObject::setLocalPosition(Vec3 p) {
  m_localPosition = p;
  bumpPose();
}
void SceneObject::setLocalScale(Vec3 s) {
  m_localScale = s;
  bumpScale();
}
void SceneObject::setLocalRotation(float degrees) {
  m_localRotation = degrees;
  bumpPose();
}

Vec3 SceneObject::position() const {
  if (!m_parent) return m_localPosition;
  Vec2 w = m_parent->transformPoint(m_localPosition.xy());
  // Depth only adds up; scale and rotation do not touch it. A parent at z 2 and a local z of 3
  // give 5.
  return {w.x, w.y, m_parent->position().z + m_localPosition.z};
}

void SceneObject::setPosition(Vec3 p) {
  if (!m_parent) {
    setLocalPosition(p);
    return;
  }
  Vec2 local = m_parent->inverseTransformPoint(p.xy());
  setLocalPosition({local.x, local.y, p.z - m_parent->position().z});
}

float SceneObject::rotation() const {
  return m_parent ? m_parent->rotation() + m_localRotation : m_localRotation;
}

void SceneObject::setRotation(float degrees) {
  setLocalRotation(m_parent ? degrees - m_parent->rotation() : degrees);
}

// Writes the fields directly because the setters would bump the version. Local z keeps its value,
// as physics supplies only x and y.
void SceneObject::setPoseFromPhysics(Vec2 worldPosition, float worldDegrees) {
  if (!m_parent) {
    m_localPosition.x = worldPosition.x;
    m_localPosition.y = worldPosition.y;
    m_localRotation = worldDegrees;
    return;
  }
  Vec2 local = m_parent->inverseTransformPoint(worldPosition);
  m_localPosition.x = local.x;
  m_localPosition.y = local.y;
  m_localRotation = worldDegrees - m_parent->rotation();
}

Vec3 SceneObject::lossyScale() const {
  if (!m_parent) return m_localScale;
  Vec3 p = m_parent->lossyScale();
  return {p.x * m_localScale.x, p.y * m_localScale.y, p.z * m_localScale.z};
}

// The order is scale, rotate, translate, then the parent. With scale 2, rotation 90 and position
// (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 SceneObject::transformPoint(Vec2 local) const {
  Vec2 scaled{local.x * m_localScale.x, local.y * m_localScale.y};
  Vec2 turned = rotate(scaled, m_localRotation);
  Vec2 inParent{turned.x + m_localPosition.x, turned.y + m_localPosition.y};
  return m_parent ? m_parent->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse order, outermost parent first: (5, 2) goes back to (0, 2), (2,
// 0) and (1, 0).
Vec2 SceneObject::inverseTransformPoint(Vec2 world) const {
  Vec2 inParent = m_parent ? m_parent->inverseTransformPoint(world) : world;
  Vec2 moved{inParent.x - m_localPosition.x, inParent.y - m_localPosition.y};
  Vec2 turned = rotate(moved, -m_localRotation);
  // An axis scaled to zero has no inverse, so it yields 0 instead of a division by zero.
  return {m_localScale.x != 0 ? turned.x / m_localScale.x : 0,
          m_localScale.y != 0 ? turned.y / m_localScale.y : 0};
}

// Summing lets one number cover the whole chain: parent 4 plus own 3 is 7, and moving the parent
// makes it 8 without visiting the children.
uint64_t SceneObject::poseVersion() const {
  return m_parent ? m_parent->poseVersion() + m_poseVersion : m_poseVersion;
}

uint64_t SceneObject::scaleVersion() const {
  return m_parent ? m_parent->scaleVersion() + m_scaleVersion : m_scaleVersion;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  // Refusing itself and its own descendants keeps the tree free of cycles, which would make every
  // upward walk endless.
  if (parent == m_parent || parent == this || (parent && isAncestorOf(parent))) return;
  bool wasActive = activeInHierarchy();
  // Must be read before relinking, since both values are computed through the current parent.
  Vec3 worldPos = position();
  float worldRot = rotation();
  if (m_parent) std::erase(m_parent->m_children, this);
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  if (keepWorld) {
    // Needs m_parent to be the new one already. Local scale is not adjusted, so the world scale
    // may still change.
    setPosition(worldPos);
    setRotation(worldRot);
  } else {
    bumpPose();
  }
  bumpScale();
  if (wasActive != activeInHierarchy()) notifyActiveChanged();
}

// With duplicate names the earliest child wins. Only the child's own flag is tested, not whether
// its ancestors are active.
SceneObject* SceneObject::findChild(const std::string& childName, bool includeInactive) const {
  for (auto* c : m_children)
    if (c->name == childName && (includeInactive || c->m_activeSelf)) return c;
  return nullptr;
}

// For "a/b" the first pass looks up "a" and moves start to 2; the second finds no slash, looks up
// "b" and stops. The first missing part ends the walk with null.
SceneObject* SceneObject::findChildPath(const std::string& path, bool includeInactive) const {
  const SceneObject* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    at = at->findChild(part, includeInactive);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(at);
}

bool SceneObject::isAncestorOf(const SceneObject* other) const {
  for (const SceneObject* o = other; o; o = o->m_parent)
    if (o == this) return true;
  return false;
}

Component* SceneObject::adoptComponent(std::unique_ptr<Component> c, bool announce) {
  Component* raw = c.get();
  raw->m_object = this;
  m_components.push_back(std::move(c));
  ++m_componentsVersion;
  auto* behaviour = dynamic_cast<Behaviour*>(raw);
  // Only the running scene's behaviours join the tick; the loader checks files by building them
  // into a throwaway scene that must leave nothing behind.
  if (behaviour && m_scene == &Engine::current().scene()) Engine::current().behaviourCreated(*behaviour);
  // Without announce, the caller takes over calling attached() and waking the behaviour.
  if (announce) {
    raw->attached();
    if (behaviour && activeInHierarchy()) Engine::current().awakeTree(*this);
  }
  return raw;
}
