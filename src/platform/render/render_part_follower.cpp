/*
 * Places objects on a part of a rigged character once a tick and later lets them go. Followers
 * enter a per-thread list when attached and leave it when detached; followRigParts() walks that
 * list and calls follow() on the active ones. That call finds the holder's rig, poses it at the
 * animator's state and time, and copies the part's world transform to the object. Once the release
 * state has run long enough, the follower marks itself released, sets the rigidbody moving if
 * there is one, and ignores later ticks.
 */
#include "platform/render/render_part_follower.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_art_library.h"
#include "platform/render/render_components.h"
#include "platform/scene_object.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace {

thread_local std::vector<RigPartFollower*> s_followers;

/// The rigs of the running engine's art folder, loaded once for the tick (the renderer keeps its
/// own; a headless run has none).
const Rig* rigNamed(const std::string& name) {
  // Replaced when the art folder changes, so an engine with another folder does not get rigs
  // cached from the earlier one.
  thread_local std::unique_ptr<ArtLibrary> library;
  std::filesystem::path dir = Engine::current().config().assetsDir / "art";
  if (!library || library->dir() != dir) library = std::make_unique<ArtLibrary>(dir);
  return library->rig(name);
}

/// The object's transform from its own space to the world's, as the renderer draws it.
Affine2 worldTransform(const SceneObject& o) {
  // Maps the origin and the two unit points; subtracting the mapped origin leaves the images of
  // the axes, which form the matrix. A quarter turn gives px = (0, 1), which follow() reads back
  // as 90 degrees.
  Vec2 p0 = o.transformPoint({0, 0});
  Vec2 px = o.transformPoint({1, 0}) - p0;
  Vec2 py = o.transformPoint({0, 1}) - p0;
  return {px.x, px.y, py.x, py.y, p0.x, p0.y};
}

int partIndex(const Rig& rig, const std::string& name) {
  for (size_t i = 0; i < rig.parts.size(); ++i)
    if (rig.parts[i].name == name) return static_cast<int>(i);
  return -1;
}

constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

}  // namespace

REGISTER_TYPE(RigPartFollower, t) {
  t.field("target", &RigPartFollower::target);
  t.field("part", &RigPartFollower::part);
  t.field("followRotation", &RigPartFollower::followRotation);
  t.field("releaseState", &RigPartFollower::releaseState);
  t.field("releaseTime", &RigPartFollower::releaseTime).range(ranges::nonNegative);
}

void RigPartFollower::attached() { s_followers.push_back(this); }
void RigPartFollower::detached() { std::erase(s_followers, this); }

void RigPartFollower::report(const std::string& what) {
  if (m_reported) return;  // once: it would otherwise repeat every tick
  m_reported = true;
  debugLog("RigPartFollower on '" + gameObject().name + "': " + what);
}

void RigPartFollower::follow() {
  SceneObject* holder = target.get();
  if (m_released || !holder || !holder->activeInHierarchy()) return;
  RigRenderer* renderer = holder->getComponentInChildren<RigRenderer>();
  const Rig* rig = renderer && !renderer->rig.empty() ? rigNamed(renderer->rig) : nullptr;
  if (!rig) return report("its target '" + holder->name + "' draws no usable rig");
  int index = partIndex(*rig, part);
  if (index < 0) return report("the rig '" + rig->name + "' has no part '" + part + "'");

  // The animator the renderer reads: beside it, else above it, else below it.
  SceneObject& drawn = renderer->gameObject();
  const Animator* anim = drawn.getComponent<Animator>();
  if (!anim) anim = drawn.getComponentInParent<Animator>();
  if (!anim) anim = drawn.getComponentInChildren<Animator>();
  std::string state = anim ? anim->currentState() : std::string();
  float speed = anim ? anim->speed : 1.0f;
  double t = anim ? anim->stateTime() * speed : Engine::current().time();

  Affine2 world = worldTransform(drawn);
  auto partWorld = [&](double at) { return world * rig->pose(state, at)[static_cast<size_t>(index)]; };
  bool letGo = !releaseState.empty() && state == releaseState && t >= releaseTime;
  // A tick rarely lands exactly on the release time. With releaseTime 0.45 and t at 0.46, the pose
  // is still taken at 0.45, so the object leaves from the same point of the clip whatever the tick
  // alignment.
  Affine2 now = partWorld(letGo ? releaseTime : t);

  SceneObject& self = gameObject();
  Vec3 p = self.position();
  self.setPosition({now.tx, now.ty, p.z});
  if (followRotation) self.setRotation(std::atan2(now.b, now.a) * kDegreesPerRadian);
  if (!letGo) return;

  m_released = true;
  if (auto* body = self.getComponent<Rigidbody>()) {
    // Clip time covered by one tick. At speed 2 the two samples lie two ticks of clip time apart,
    // while the division below stays by one real tick, so a faster clip throws faster.
    double step = Engine::kTickSeconds * speed;
    Affine2 before = partWorld(std::max(0.0, releaseTime - step));
    float dt = Engine::kTickSeconds;
    body->setBodyType(BodyType::Dynamic);
    body->setVelocity({(now.tx - before.tx) / dt, (now.ty - before.ty) / dt});
  }
}

void followRigParts() {
  // Iterates over a copy, so a follower attached or detached during the loop cannot invalidate the
  // iteration.
  std::vector<RigPartFollower*> now = s_followers;
  for (RigPartFollower* f : now)
    if (f->alive() && f->isActiveAndEnabled()) f->follow();
}
