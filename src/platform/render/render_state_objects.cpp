/*
 * Each component enters a thread-local list when attached and leaves it when detached.
 * applyAnimatorStateObjects() walks that list, and apply() compares the animator's state with the
 * one last applied, touching the objects only when they differ.
 */
#include "platform/render/render_state_objects.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/scene_object.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace {
thread_local std::vector<AnimatorStateObjects*> s_switches;
}  // namespace

REGISTER_TYPE(AnimatorStateObjects, t) {
  t.field("states", &AnimatorStateObjects::states);
  t.field("objects", &AnimatorStateObjects::objects);
}

void AnimatorStateObjects::attached() { s_switches.push_back(this); }
void AnimatorStateObjects::detached() { std::erase(s_switches, this); }

// The animator found is kept in a Ref; the search runs again whenever that Ref yields null, so an
// animator added later is still picked up.
Animator* AnimatorStateObjects::animator() {
  if (Animator* a = m_animator.get()) return a;
  SceneObject& o = gameObject();
  Animator* a = o.getComponent<Animator>();
  if (!a) a = o.getComponentInChildren<Animator>(true);
  if (!a) a = o.getComponentInParent<Animator>();
  m_animator = a;
  return a;
}

void AnimatorStateObjects::apply() {
  Animator* a = animator();
  if (!a) return;
  const std::string& state = a->currentState();
  // m_applied lets the first call through even when the state is an empty string, which would
  // equal the initial m_appliedState.
  if (m_applied && state == m_appliedState) return;
  m_applied = true;
  m_appliedState = state;
  bool show = std::find(states.begin(), states.end(), state) != states.end();
  for (const std::string& path : objects) {
    SceneObject* target = gameObject().findChildPath(path, true);
    if (target) {
      // An object already as wanted is passed over, so the trace records real switches only.
      if (target->activeSelf() == show) continue;
      target->setActive(show);
      Engine::current().trace().emit("activate", {{"object", target->name}, {"active", show}});
    } else if (!m_reportedMissing) {
      m_reportedMissing = true;  // once: a misnamed path would otherwise log every change
      debugLog("AnimatorStateObjects on '" + gameObject().name + "': no object '" + path + "' below it");
    }
  }
}

void applyAnimatorStateObjects() {
  // By index over a copy: switching an object on may attach components (and more switches).
  std::vector<AnimatorStateObjects*> now = s_switches;
  for (AnimatorStateObjects* s : now)
    if (s->alive() && s->isActiveAndEnabled()) s->apply();
}
