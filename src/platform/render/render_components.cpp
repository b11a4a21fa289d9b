/*
 * Runs the engine side of cameras, animators, particle effects and buttons. Cameras and effects
 * enter themselves in per-thread lists when attached and leave them when detached; Camera::main()
 * and tickParticleEffects() walk those lists. Animators keep a state name, its start time and
 * named flags, and send changes to the engine's trace. A button click looks up a method by name on
 * its target's components and calls it.
 */
#include "platform/render/render_components.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace {
// The lists hold plain pointers and own nothing, so each component must be detached, on the thread
// that attached it, before it is destroyed.
thread_local std::vector<Camera*> s_cameras;
thread_local std::vector<ParticleEffect*> s_effects;
thread_local Vec2 s_screenSize{540, 1080};
}  // namespace

// ---- camera -----------------------------------------------------------------------------------

Camera* Camera::main() {
  // With several active cameras, the one attached first wins.
  for (Camera* c : s_cameras)
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

Vec2 Camera::screenSize() { return s_screenSize; }
void Camera::setScreenSize(Vec2 pixels) { s_screenSize = pixels; }

void Camera::attached() { s_cameras.push_back(this); }
void Camera::detached() { std::erase(s_cameras, this); }

float Camera::aspect() const {
  float w = viewport.w * s_screenSize.x, h = viewport.h * s_screenSize.y;
  // The fallback for a zero-height viewport equals the default 540 by 1080 screen's ratio.
  return h > 0 ? w / h : 0.5f;
}

// Pixels count down from the top while viewport and world y go up, hence the flip. With a 540 by
// 1080 screen, a full viewport and orthographicSize 5, the view is 5 by 10 units; pixel (270, 270)
// gives nx 0.5 and ny 0.75, a point 2.5 above the camera. The viewport's width and height must not
// be zero.
Vec2 Camera::screenToWorld(Vec2 px) const {
  Vec3 p = gameObject().position();
  float height = 2 * orthographicSize, width = height * aspect();
  float nx = (px.x / s_screenSize.x - viewport.x) / viewport.w;
  float ny = ((s_screenSize.y - px.y) / s_screenSize.y - viewport.y) / viewport.h;
  return {p.x + (nx - 0.5f) * width, p.y + (ny - 0.5f) * height};
}

Vec2 Camera::worldToScreen(Vec2 w) const {
  Vec3 p = gameObject().position();
  float height = 2 * orthographicSize, width = height * aspect();
  float nx = (w.x - p.x) / width + 0.5f, ny = (w.y - p.y) / height + 0.5f;
  float sx = (nx * viewport.w + viewport.x) * s_screenSize.x;
  float sy = s_screenSize.y - (ny * viewport.h + viewport.y) * s_screenSize.y;
  return {sx, sy};
}

// ---- animator ---------------------------------------------------------------------------------

void Animator::attached() {
  // A state that is already set is kept, so attaching does not put the default over it.
  if (m_state.empty() && !defaultState.empty()) play(defaultState);
}

void Animator::play(const std::string& state) {
  if (state == m_state) return;  // asking for the state already playing does not restart it
  m_state = state;
  m_enteredAt = Engine::current().time();
  Engine::current().trace().emit("animator", {{"object", gameObject().name}, {"state", state}});
}

void Animator::setBool(const std::string& name, bool value) {
  auto it = m_bools.find(name);
  // Setting an unknown name to false still stores and traces it, though getBool() reads false
  // either way.
  if (it != m_bools.end() && it->second == value) return;
  m_bools[name] = value;
  Engine::current().trace().emit("animator",
                                 {{"object", gameObject().name}, {"bool", name}, {"value", value}});
}

bool Animator::getBool(const std::string& name) const {
  auto it = m_bools.find(name);
  return it != m_bools.end() && it->second;
}

double Animator::stateTime() const { return Engine::current().time() - m_enteredAt; }

// ---- visual particle effects ------------------------------------------------------------------

void ParticleEffect::attached() {
  s_effects.push_back(this);
  // Seeded from the object's serial, so objects differ yet repeat their own sequence; this must
  // precede play(), whose burst draws from it.
  m_rng = static_cast<uint32_t>(gameObject().serial() * 2654435761u + 1);
  if (playOnAwake) play();
}

void ParticleEffect::detached() { std::erase(s_effects, this); }

float ParticleEffect::nextUnit() {
  // A small generator of its own: effects must not disturb the game's random sequence.
  m_rng = m_rng * 1664525u + 1013904223u;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
  return static_cast<float>(m_rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::spawnOne() {
  constexpr float kDegToRad = 3.14159265f / 180.0f;
  // Direction 90 with spread 40 gives angles from 70 to just under 110 degrees.
  float angle = (direction + (nextUnit() - 0.5f) * spread) * kDegToRad;
  float v = speed * (0.6f + 0.4f * nextUnit());
  Vec3 p = gameObject().position();
  m_particles.push_back({{p.x, p.y}, {std::cos(angle) * v, std::sin(angle) * v},
                         Engine::current().time()});
}

void ParticleEffect::play() {
  // With a rate of 0 the burst below still fires. Particles from an earlier play() are left in
  // place.
  m_emitting = rate > 0;
  m_emitCarry = 0;
  m_emitStart = Engine::current().time();
  for (int i = 0; i < burst; ++i) spawnOne();
}

// Particles already in flight live out their time, and isAlive() stays true until tick() has
// removed the last.
void ParticleEffect::stop() { m_emitting = false; }

bool ParticleEffect::isAlive() const { return m_emitting || !m_particles.empty(); }

void ParticleEffect::tick(float dt) {
  double now = Engine::current().time();
  std::erase_if(m_particles, [&](const Particle& p) { return now - p.born >= lifetime; });
  for (auto& p : m_particles) {
    p.vel.y -= gravity * dt;
    p.pos = p.pos + p.vel * dt;
  }
  if (m_emitting) {
    // The fraction carries over between frames: rate 10 and dt 0.25 make 2.5, so two spawn and 0.5
    // stays; the next tick reaches 3 and spawns three.
    m_emitCarry += rate * dt;
    while (m_emitCarry >= 1) {
      spawnOne();
      m_emitCarry -= 1;
    }
    // Tested after spawning, so the tick that passes `duration` still emits its share.
    if (!loop && now - m_emitStart >= duration) m_emitting = false;
  }
}

void tickParticleEffects(float dt) {
  for (ParticleEffect* e : s_effects)
    if (e->isActiveAndEnabled()) e->tick(dt);
}

// ---- buttons ----------------------------------------------------------------------------------

void UIButton::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // Counts accepted clicks, including those that find no method to call.
  ++clicks;
  SceneObject* on = target ? target.get() : &gameObject();
  Engine::current().trace().emit("click", {{"object", gameObject().name}});
  for (auto& c : on->components()) {
    if (!c->alive() || !c->typeInfo()) continue;
    if (!behaviour.empty() && c->typeName() != behaviour) continue;
    // The first live component that has the method gets the call and the search ends; an empty
    // `behaviour` lets any component type match.
    if (const MethodInfo* m = c->typeInfo()->method(method)) {
      runHook(*c, m->name.c_str(), [&] { m->call(*c); });
      return;
    }
  }
  debugLog("button '" + gameObject().name + "': no operation '" + method + "' on " +
           (behaviour.empty() ? std::string("its target") : behaviour) + " of '" + on->name + "'");
}
