// The physics world: the Box2D world, layers, ignored pairs and the physics part of the tick.
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_tunnelling.h"
#include "platform/trace.h"
#include "platform/validation.h"

namespace {
// `pinfall validate` checks the layer settings too (a missing file is allowed: one layer).
const bool kSettingsCheckRegistered = (extraValidators().push_back([] {
  std::vector<std::string> errors;
  Engine& engine = Engine::current();
  auto path = engine.config().assetsDir / "physics.json";
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    auto err = engine.physics().loadSettings(path.string());
    if (!err.empty()) errors.push_back("physics.json: " + err);
  }
  return errors;
}), true);

const b2Vec2 kDefaultGravity{0.0f, -9.81f};
const std::string kNoName;
using Json = nlohmann::json;
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& s, Engine& e)
    : self(s), engine(e), worldStorage(std::in_place, kDefaultGravity), world(*worldStorage) {
  attachWorld();
  for (auto& m : layerMasks) m = kAllLayers;
  layerNames[0] = "Default";
}

void PhysicsWorld::Impl::attachWorld() {
  world.SetContactListener(this);
  world.SetContactFilter(this);
  world.SetDestructionListener(this);
  b2BodyDef def;
  def.type = b2_staticBody;
  ground = world.CreateBody(&def);
}

bool PhysicsWorld::startAfresh() {
  auto& m = *m_impl;
  if (!m.bodies.empty() || !m.colliders.empty() || !m.joints.empty() || m.dispatching) return false;
  m.world.SetDestructionListener(nullptr);
  const b2Vec2 gravity = m.world.GetGravity();
  m.worldStorage.emplace(gravity);  // in the same storage: `world` names the new one
  m.attachWorld();
  m.active.clear();
  m.events.clear();
  m.multiTouches.clear();
  m.enginePairs.clear();
  m.enginePairsPrev.clear();
  m.nextColliderSerial = 0;
  return true;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>(*this, engine)) {
  auto path = engine.config().assetsDir / "physics.json";
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    auto err = loadSettings(path.string());
    if (!err.empty()) debugLog("physics.json: " + err + "; every layer meets every other");
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world while the engine shuts down: cut them loose so their
  // detached() does not reach back into a world that is gone.
  auto& m = *m_impl;
  m.world.SetDestructionListener(nullptr);
  m.world.SetContactListener(nullptr);
  for (Rigidbody* rb : m.bodies) {
    rb->m_body = nullptr;
    rb->m_world = nullptr;
    rb->m_index = -1;
  }
  for (Collider* c : m.colliders) {
    c->m_fixtures.clear();
    c->m_body = nullptr;
    c->m_staticBody = nullptr;
    c->m_world = nullptr;
    c->m_rigidbody = nullptr;
    c->m_liveIndex = -1;
    c->m_allIndex = -1;
    c->m_ignored.clear();
  }
  for (HingeJoint* j : m.joints) {
    j->m_joint = nullptr;
    j->m_world = nullptr;
    j->m_index = -1;
  }
}

b2World& PhysicsWorld::world() { return m_impl->world; }
uint64_t PhysicsWorld::fixturesMade() const { return m_impl->fixturesMade; }
Engine& PhysicsWorld::engine() const { return m_impl->engine; }

Vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = m_impl->world.GetGravity();
  return {g.x, g.y};
}
void PhysicsWorld::setGravity(Vec2 g) { m_impl->world.SetGravity({g.x, g.y}); }

// ---- layers ------------------------------------------------------------------------------------

int PhysicsWorld::layerIndex(const std::string& name) const {
  for (int i = 0; i < kMaxLayers; ++i)
    if (!name.empty() && m_impl->layerNames[i] == name) return i;
  return -1;
}

const std::string& PhysicsWorld::layerName(int index) const {
  if (index < 0 || index >= kMaxLayers) return kNoName;
  return m_impl->layerNames[index];
}

void PhysicsWorld::defineLayer(int index, const std::string& name) {
  if (index < 0 || index >= kMaxLayers) return;
  m_impl->layerNames[index] = name;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return;
  auto& masks = m_impl->layerMasks;
  if (collide) {
    masks[a] |= 1u << b;
    masks[b] |= 1u << a;
  } else {
    masks[a] &= ~(1u << b);
    masks[b] &= ~(1u << a);
  }
  // Contacts already made between those layers are filtered again at the next step.
  for (Collider* c : m_impl->active)
    if (c->m_builtLayer == a || c->m_builtLayer == b)
      for (b2Fixture* f : c->m_fixtures) f->Refilter();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return false;
  return m_impl->meets(a, b);
}

uint32_t PhysicsWorld::layerMask(std::initializer_list<const char*> names) const {
  uint32_t mask = 0;
  for (const char* n : names) {
    int i = layerIndex(n);
    if (i >= 0) mask |= 1u << i;
  }
  return mask;
}

std::string PhysicsWorld::loadSettings(const std::string& path) {
  // Messages name no file: the callers put "physics.json: " in front.
  JsonRead read = readJson(path, path);
  if (!read.ok()) return read.missing ? "cannot read the file" : read.error.substr(path.size() + 2);
  const Json& doc = read.value;
  if (!doc.is_object()) return "not a JSON object";

  std::string names[kMaxLayers];
  uint32_t masks[kMaxLayers];
  for (auto& m : masks) m = kAllLayers;
  names[0] = "Default";

  const Json& layers = doc.value("layers", Json::object());
  if (!layers.is_object()) return "\"layers\": expected an object of index: name";
  for (auto it = layers.begin(); it != layers.end(); ++it) {
    int index = -1;
    try {
      size_t used = 0;
      index = std::stoi(it.key(), &used);
      if (used != it.key().size()) index = -1;
    } catch (...) {
      index = -1;
    }
    if (index < 0 || index >= kMaxLayers)
      return "\"layers\": \"" + it.key() + "\" is not a layer index from 0 to 31";
    if (!it.value().is_string() || it.value().get<std::string>().empty())
      return "\"layers\": layer " + it.key() + " needs a name";
    names[index] = it.value().get<std::string>();
  }
  auto find = [&](const std::string& n) {
    for (int i = 0; i < kMaxLayers; ++i)
      if (names[i] == n) return i;
    return -1;
  };

  const Json& ignore = doc.value("ignore", Json::array());
  if (!ignore.is_array()) return "\"ignore\": expected an array of [layer, layer] pairs";
  for (const Json& pair : ignore) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      return "\"ignore\": each item is a pair of layer names, e.g. [\"Gas\", \"Default\"]";
    std::string na = pair[0].get<std::string>(), nb = pair[1].get<std::string>();
    int a = find(na);
    if (a < 0) return "\"ignore\": unknown layer \"" + na + "\"";
    // "*" stands for every layer: ["UI", "*"] keeps UI out of all contacts.
    for (int b = 0; b < kMaxLayers; ++b) {
      if (nb != "*" && names[b] != nb) continue;
      masks[a] &= ~(1u << b);
      masks[b] &= ~(1u << a);
    }
    if (nb != "*" && find(nb) < 0) return "\"ignore\": unknown layer \"" + nb + "\"";
  }

  for (int i = 0; i < kMaxLayers; ++i) {
    m_impl->layerNames[i] = names[i];
    m_impl->layerMasks[i] = masks[i];
  }
  for (Collider* c : m_impl->active)
    for (b2Fixture* f : c->m_fixtures) f->Refilter();
  return {};
}

// ---- ignored pairs -----------------------------------------------------------------------------

bool PhysicsWorld::Impl::ignoredPair(const Collider& a, const Collider& b) {
  const auto& list = a.m_ignored.size() <= b.m_ignored.size() ? a.m_ignored : b.m_ignored;
  const Collider* other = &list == &a.m_ignored ? &b : &a;
  for (const Collider* c : list)
    if (c == other) return true;
  return false;
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  auto unlink = [](Collider& from, Collider& who) {
    auto& v = from.m_ignored;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == &who) {
        v[i] = v.back();
        v.pop_back();
        return;
      }
  };
  bool was = Impl::ignoredPair(a, b);
  if (ignore == was) return;
  if (ignore) {
    a.m_ignored.push_back(&b);
    b.m_ignored.push_back(&a);
  } else {
    unlink(a, b);
    unlink(b, a);
  }
  // The flag in the filter lets the contact filter skip the list for everyone else; refiltering
  // ends a contact the pair already has at the next step.
  m_impl->applyFixtureSettings(a);
  m_impl->applyFixtureSettings(b);
}

bool PhysicsWorld::isIgnored(const Collider& a, const Collider& b) const {
  return Impl::ignoredPair(a, b);
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  if (!meets(layerOf(fa), layerOf(fb))) return false;
  if (hasIgnoresFlag(fa) && hasIgnoresFlag(fb) && ignoredPair(*colliderOf(fa), *colliderOf(fb)))
    return false;
  return true;
}

// ---- the tick ----------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
  Impl& m = *m_impl;
  m.removedThisTick.clear();  // last tick's removals are done
  // Code-made changes reach Box2D: shapes, layers and static poses first, then bodies, joints.
  for (size_t i = 0; i < m.active.size(); ++i) m.syncCollider(*m.active[i]);
  m.kinematicScratch.clear();
  for (Rigidbody* rb : m.bodies) {
    m.prepareBody(*rb, dt);
    if (rb->m_appliedType == BodyType::Kinematic && rb->m_body->IsEnabled())
      m.kinematicScratch.push_back(rb);
  }
  for (size_t i = 0; i < m.joints.size(); ++i) m.syncJoint(*m.joints[i]);
  m.checkBodies("before the step");

  m.world.SetContinuousPhysics(anyBodyCouldTunnel(m.world, dt));
  m.world.Step(dt, kVelocityIterations, kPositionIterations);
  m.checkBodies("after the step");

  // Objects take their bodies' poses before any behaviour hears of a contact, so a rule reads
  // where things are now, and a move it makes by code is not overwritten.
  for (Rigidbody* rb : m.bodies) m.syncBodyToObject(*rb);
  m.findEnginePairs();
  m.dispatchEvents();
}

void PhysicsWorld::applyDeferred() {
  Impl& m = *m_impl;
  for (size_t i = 0; i < m.bodies.size(); ++i) {
    Rigidbody& rb = *m.bodies[i];
    if (rb.bodyType != rb.m_appliedType) m.applyBodyType(rb);
  }
}

// ---- components coming and going ---------------------------------------------------------------

void PhysicsWorld::colliderAttached(Collider& c) {
  Impl& m = *m_impl;
  if (c.m_world) return;
  c.m_world = this;
  c.m_serial = ++m.nextColliderSerial;
  c.m_allIndex = static_cast<int>(m.colliders.size());
  m.colliders.push_back(&c);
  m.refreshCollider(c);
}

void PhysicsWorld::colliderDetached(Collider& c) {
  Impl& m = *m_impl;
  if (c.m_world != this) return;
  m.forgetCollider(c);
  m.removeFixtures(c);
  m.dropStaticBody(c);
  m.removeActive(c);
  for (Collider* other : c.m_ignored) {
    auto& v = other->m_ignored;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == &c) {
        v[i] = v.back();
        v.pop_back();
        break;
      }
    m.applyFixtureSettings(*other);
  }
  c.m_ignored.clear();
  if (c.m_allIndex >= 0) {
    Collider* last = m.colliders.back();
    m.colliders[static_cast<size_t>(c.m_allIndex)] = last;
    last->m_allIndex = c.m_allIndex;
    m.colliders.pop_back();
    c.m_allIndex = -1;
  }
  c.m_rigidbody = nullptr;
  c.m_world = nullptr;
  ++m.detachEpoch;
}

void PhysicsWorld::rigidbodyAttached(Rigidbody& rb) {
  Impl& m = *m_impl;
  if (rb.m_world) return;
  rb.m_world = this;
  m.createBody(rb);
  rb.m_index = static_cast<int>(m.bodies.size());
  m.bodies.push_back(&rb);
  m.rehomeColliders(rb.gameObject());
  m.applyMass(rb);
}

void PhysicsWorld::rigidbodyDetached(Rigidbody& rb) {
  Impl& m = *m_impl;
  if (rb.m_world != this) return;
  // Fixtures on the body go with it (its colliders all sit at or below its object); the
  // colliders then find their next home.
  m.releaseColliders(rb.gameObject(), rb);
  m.destroyBody(rb);
  Impl::swapRemove(m.bodies, rb);
  rb.m_world = nullptr;
  ++m.detachEpoch;
  m.rehomeColliders(rb.gameObject());
}

void PhysicsWorld::jointAttached(HingeJoint& j) {
  Impl& m = *m_impl;
  if (j.m_world) return;
  j.m_world = this;
  j.m_index = static_cast<int>(m.joints.size());
  m.joints.push_back(&j);
  // Built at the next step, once the fields set by code after adding it are in.
  j.m_builtBodyA = nullptr;
}

void PhysicsWorld::jointDetached(HingeJoint& j) {
  Impl& m = *m_impl;
  if (j.m_world != this) return;
  m.destroyJoint(j);
  Impl::swapRemove(m.joints, j);
  j.m_world = nullptr;
}

void PhysicsWorld::activeChanged(Component& c) {
  if (auto* col = dynamic_cast<Collider*>(&c)) {
    if (col->m_world == this) m_impl->refreshCollider(*col);
  } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    if (rb->m_world == this) m_impl->bodyActiveChanged(*rb);
  } else if (auto* j = dynamic_cast<HingeJoint*>(&c)) {
    if (j->m_world == this) m_impl->jointActiveChanged(*j);
  }
}

void PhysicsWorld::Impl::bodyActiveChanged(Rigidbody& rb) {
  if (!rb.m_body) return;
  bool on = rb.isActiveAndEnabled();
  if (on == rb.m_body->IsEnabled()) return;
  rb.m_movingToTarget = false;
  if (on) {
    if (!usablePose(rb.gameObject())) {
      removeUnusable(rb.gameObject(), nullptr, "its position is not a place in the world");
      return;
    }
    // It may have been moved while it slept: it wakes up where its object is.
    Vec3 p = rb.gameObject().position();
    rb.m_body->SetTransform({p.x, p.y}, rb.gameObject().rotation() / kDegreesPerRadian);
    rb.m_syncedPoseVersion = rb.gameObject().poseVersion();
  }
  rb.m_body->SetEnabled(on);
}

void PhysicsWorld::Impl::jointActiveChanged(HingeJoint& j) {
  if (!j.isActiveAndEnabled()) destroyJoint(j);
  j.m_builtBodyA = nullptr;  // rebuilt at the next step when active
}
