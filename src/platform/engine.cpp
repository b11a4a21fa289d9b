#include "platform/engine.h"
#include "platform/type_registry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ads/ad_network.h"
#include "platform/audio/audio.h"
#include "platform/behaviour.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/render/palette.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/render/render_part_follower.h"
#include "platform/render/render_state_objects.h"
#include "platform/render/ui_animation.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/template_library.h"
#include "platform/trace.h"

namespace {
thread_local Engine* s_current = nullptr;
}

Engine::Engine(EngineConfig config) : m_config(std::move(config)) {
  s_current = this;
  m_scene = std::make_unique<Scene>("");
  m_trace = std::make_unique<Trace>(*this, m_config.keepTrace);
  m_clock = std::make_unique<Clock>(*this, m_config.utcStart);
  m_random = std::make_unique<Random>(m_config.randomSeed);
  m_browser = std::make_unique<Browser>(*this, m_config.headless);
  m_store = std::make_unique<Store>(m_config.dataDir.empty()
                                        ? std::filesystem::path()
                                        : m_config.dataDir / "progress.json");
  m_physics = std::make_unique<PhysicsWorld>(*this);
  m_input = std::make_unique<Input>(*this);
  m_audio = std::make_unique<AudioSystem>(*this);
  m_ads = std::make_unique<AdNetwork>(*this, m_config.adFill);
  auto paletteFile = m_config.assetsDir / "art" / "palette.json";
  if (std::filesystem::exists(paletteFile))
    if (auto err = loadPalette(paletteFile); !err.empty()) debugLog(err);
  m_templates = std::make_unique<TemplateLibrary>(*this);
  m_scenes = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  Engine* previous = s_current;
  s_current = this;
  // Everything in the scene leaves first (bodies before the physics world, sources before audio).
  for (auto* o : m_scene->allObjects())
    if (!o->parent()) removeNow(*o);
  m_scene->compact();
  for (auto& r : m_sequences)
    if (r.handle) r.handle.destroy();
  m_sequences.clear();
  m_render.reset();
  m_scenes.reset();
  m_templates.reset();
  m_ads.reset();
  m_audio.reset();
  m_input.reset();
  m_physics.reset();
  m_scene.reset();
  s_current = previous == this ? nullptr : previous;
}

Engine& Engine::current() {
  if (!s_current)
    throw std::logic_error(
        "Engine::current() was called with no engine running on this thread (a behaviour or a "
        "game call used outside a running game: make an Engine first)");
  return *s_current;
}
bool Engine::hasCurrent() { return s_current != nullptr; }

void Engine::setRenderBackend(std::unique_ptr<RenderBackend> backend) { m_render = std::move(backend); }

// ---- the tick ---------------------------------------------------------------------------------

void Engine::recoverFromFaultsWith(std::string sceneName) { m_recoveryScene = std::move(sceneName); }

void Engine::step() {
  if (m_recoveryScene.empty()) {
    tick();
    return;
  }
  try {
    tick();
  } catch (...) {
    recover(std::current_exception());
  }
}

void Engine::recover(const std::exception_ptr& error) {
  TickFault fault = describeFault(error, m_scene->name());
  debugLog(fault.describe());
  m_trace->emit("fault", {{"scene", fault.scene},
                          {"object", fault.object},
                          {"behaviour", fault.behaviour},
                          {"hook", fault.hook},
                          {"what", fault.what}});
  m_lastFault = fault;
  // Nowhere safer to go than the scene that broke: that ends the game, loudly.
  if (fault.scene == m_recoveryScene) std::rethrow_exception(error);
  m_scenes->loadSceneNow(m_recoveryScene);
}

void Engine::tick() {
  s_current = this;
  if (m_gameHeld) {
    // Held: only what the person and the ad on screen need goes on.
    ++m_heldTicks;
    m_input->dispatch();
  } else {
    ++m_tick;
    m_scenes->update();                  // 1. scene switch
    runStarts();                         // 2. start steps
    m_input->dispatch();                 // 3. input
    if (!m_gameHeld) simulate();         // 4.-6. (an ad shown by a press holds the rest at once)
  }
  m_ads->update();                       //    ad events (they may release the game)
  m_audio->update();                     //    sounds synthesized in the background reach the device
  applyRemovals();                       // 7. removals, deferred physics changes
  m_physics->applyDeferred();
  if (m_render) m_render->render(*this);  // 8. render
  if (afterTick) afterTick(*this);
}

void Engine::simulate() {
  m_physics->step(kTickSeconds);         // 4. physics, contacts, transform sync
  const auto& behaviours = m_scene->behaviours();
  for (size_t i = 0; i < behaviours.size(); ++i) {  // 5. updates (new ones wait for their start)
    Behaviour* b = behaviours[i];
    if (b->m_started && b->alive() && b->isActiveAndEnabled())
      runHook(*b, "update", [b] { b->update(); });
  }
  tickParticleEffects(kTickSeconds);
  runSequences();                        // 6. timed sequences, then what the animators' states
  applyAnimatorStateObjects();           //    show and what their rig parts carry
  followRigParts();
  animateUi();                           //    and the UI's animation clips
}

void Engine::holdGame(bool held) {
  if (held == m_gameHeld) return;
  m_gameHeld = held;
  m_audio->holdOutput(held);
  m_trace->emit("game", {{"held", held}});
}

void Engine::runFor(double seconds) {
  uint64_t ticks = static_cast<uint64_t>(std::llround(seconds * kTicksPerSecond));
  for (uint64_t i = 0; i < ticks; ++i) step();
}

void Engine::behaviourCreated(Behaviour& b) {
  m_scene->registerBehaviour(&b);
  m_unstarted.push_back(&b);
}

void Engine::awakeTree(SceneObject& root) {
  if (!root.activeInHierarchy()) return;
  // awake() may add components or move children out (a lasting manager leaving its frame), so
  // walk by index and over a copy of the children, never over iterators it can invalidate.
  for (size_t i = 0; i < root.components().size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(root.components()[i].get());
    if (b && !b->m_awoken && b->alive()) {
      b->m_awoken = true;
      runHook(*b, "awake", [b] { b->awake(); });
    }
  }
  std::vector<SceneObject*> children = root.children();
  for (auto* child : children)
    if (child->alive() && child->activeSelf()) awakeTree(*child);
}

void Engine::runStarts() {
  // Starts may create objects whose behaviours start in this same step, before any update.
  for (int round = 0; round < 16 && !m_unstarted.empty(); ++round) {
    std::vector<Behaviour*> batch;
    std::vector<Behaviour*> waiting;
    for (Behaviour* b : m_unstarted) {
      if (!b->alive() || b->m_started) continue;
      // An inactive behaviour starts once it is first active.
      (b->isActiveAndEnabled() ? batch : waiting).push_back(b);
    }
    m_unstarted = std::move(waiting);
    if (batch.empty()) break;
    std::stable_sort(batch.begin(), batch.end(), [](Behaviour* a, Behaviour* b) {
      if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
      return a->gameObject().serial() < b->gameObject().serial();
    });
    // Token checks: a start may remove another behaviour of the batch (it is still alive until
    // the end of the tick, so it still starts, as removal is deferred).
    for (Behaviour* b : batch) {
      if (!b->alive() || b->m_started) continue;
      b->m_started = true;
      runHook(*b, "start", [b] { b->start(); });
    }
  }
}

// ---- sequences --------------------------------------------------------------------------------

namespace {
// Handles being resumed right now (a sequence may start another that runs at once).
thread_local std::vector<Sequence::Handle> s_resuming;
thread_local std::vector<Sequence::Handle> s_cancelledWhileRunning;

bool isResuming(Sequence::Handle h) {
  return std::find(s_resuming.begin(), s_resuming.end(), h) != s_resuming.end();
}

/// Resumes `h`; returns false when it has finished or was cancelled while it ran (then freed). A
/// step that threw has finished too: its exception is handed back in `error`.
bool resume(Sequence::Handle h, std::exception_ptr& error) {
  s_resuming.push_back(h);
  h.resume();  // a step's exception stays in the promise: nothing leaves here
  s_resuming.pop_back();
  error = h.promise().error;
  auto cancelled = std::find(s_cancelledWhileRunning.begin(), s_cancelledWhileRunning.end(), h);
  if (cancelled != s_cancelledWhileRunning.end()) {
    s_cancelledWhileRunning.erase(cancelled);
    h.destroy();
    return false;
  }
  if (h.done()) {
    h.destroy();
    return false;
  }
  return true;
}
}  // namespace

void Engine::startSequence(Behaviour& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return;
  if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
    h.destroy();  // sequences only run on active objects
    return;
  }
  size_t index = m_sequences.size();
  m_sequences.push_back({h, &owner, owner.lifeToken()});
  std::exception_ptr error;
  if (!resume(h, error)) {
    // It may have been cleared already by stopSequences (cancelled while running).
    if (index < m_sequences.size() && m_sequences[index].handle == h) m_sequences[index].handle = {};
  }
  if (error) runHook(owner, "sequence", [&] { std::rethrow_exception(error); });
}

void Engine::stopSequences(const Behaviour& owner) {
  for (auto& r : m_sequences) {
    if (r.owner != &owner || !r.handle) continue;
    if (isResuming(r.handle))
      s_cancelledWhileRunning.push_back(r.handle);
    else
      r.handle.destroy();
    r.handle = {};
  }
}

void Engine::runSequences() {
  size_t count = m_sequences.size();  // sequences started during this step wait for the next
  for (size_t i = 0; i < count; ++i) {
    Sequence::Handle h = m_sequences[i].handle;
    if (!h || h.promise().resumeTick > m_tick) continue;
    if (m_sequences[i].ownerToken.expired()) {
      h.destroy();
      m_sequences[i].handle = {};
      continue;
    }
    std::exception_ptr error;
    if (!resume(h, error)) {
      // m_sequences may have grown; index i is still this entry.
      if (m_sequences[i].handle == h) m_sequences[i].handle = {};
    }
    if (error) runHook(*m_sequences[i].owner, "sequence", [&] { std::rethrow_exception(error); });
  }
  std::erase_if(m_sequences, [](const Running& r) { return !r.handle; });
}

// ---- creation and removal ----------------------------------------------------------------------

SceneObject* Engine::instantiate(const std::string& templatePath, Vec3 position, float rotation) {
  return m_templates->instantiate(templatePath, nullptr, true, position, rotation);
}

SceneObject* Engine::instantiate(const std::string& templatePath, SceneObject* parent) {
  return m_templates->instantiate(templatePath, parent, false, {}, 0);
}

void Engine::destroy(SceneObject* object, float delay) {
  if (!object || !object->alive()) return;
  double ticks = std::ceil(static_cast<double>(delay) * kTicksPerSecond - 1e-4);
  uint64_t at = m_tick + (ticks < 0 ? 0 : static_cast<uint64_t>(ticks));
  m_pendingDestroys.push_back({object->lifeToken(), object, at});
}

void Engine::destroy(Component* component) {
  if (!component || !component->alive()) return;
  m_pendingComponentRemovals.push_back({component->lifeToken(), component});
}

void Engine::applyRemovals() {
  bool removed = false;
  for (auto& [token, component] : m_pendingComponentRemovals) {
    if (token.expired()) continue;
    removeComponentNow(*component);
    removed = true;
  }
  m_pendingComponentRemovals.clear();
  std::vector<PendingDestroy> later;
  // Removals scheduled by onDestroy hooks land in m_pendingDestroys; take the list first.
  auto due = std::move(m_pendingDestroys);
  m_pendingDestroys.clear();
  for (auto& p : due) {
    if (p.token.expired()) continue;
    if (p.atTick > m_tick) {
      later.push_back(p);
      continue;
    }
    if (p.object->m_destroyScheduled) continue;
    removeNow(*p.object);
    removed = true;
  }
  for (auto& p : m_pendingDestroys) later.push_back(p);
  m_pendingDestroys = std::move(later);
  if (removed) m_scene->compact();
}

void Engine::removeComponentNow(Component& component) {
  if (component.m_removed) return;
  if (auto* b = dynamic_cast<Behaviour*>(&component); b && b->m_awoken) b->onDestroy();
  component.m_removed = true;
  component.detached();
  component.revoke();
  auto& list = component.m_object->m_components;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    // Its behaviour pointer leaves the scene's list before the memory goes.
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
      auto& all = m_scene->m_behaviours;
      std::erase(all, b);
      std::erase(m_unstarted, b);
    }
    SceneObject* owner = component.m_object;
    list.erase(it);
    ++owner->m_componentsVersion;
  }
}

void Engine::removeNow(SceneObject& object) {
  object.m_destroyScheduled = true;
  // Children first, as the scene graph leaves bottom up.
  auto children = object.m_children;
  for (auto* child : children) removeNow(*child);
  for (auto& c : object.m_components) {
    if (c->m_removed) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->m_awoken) b->onDestroy();
  }
  for (auto& c : object.m_components) {
    if (c->m_removed) continue;
    c->m_removed = true;
    c->detached();
    c->revoke();
  }
  if (object.m_parent) std::erase(object.m_parent->m_children, &object);
  object.m_parent = nullptr;
  object.m_children.clear();
  object.revoke();
  std::erase_if(m_unstarted, [](Behaviour* b) { return !b->alive(); });
}

// ---- scenes -----------------------------------------------------------------------------------

Scene& Engine::beginScene(const std::string& name) {
  auto next = std::make_unique<Scene>(name);
  // Objects that survive loads move over with their whole subtree.
  std::vector<SceneObject*> keep;
  for (auto* o : m_scene->allObjects())
    if (!o->parent() && o->dontDestroyOnLoad && !o->m_destroyScheduled) keep.push_back(o);
  std::vector<SceneObject*> moving;
  for (auto* root : keep) {
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      moving.push_back(o);
      for (auto* c : o->children()) stack.push_back(c);
    }
  }
  for (auto* o : moving) next->adopt(m_scene->release(o));
  // The rest of the old scene ends: hooks, sequences, bodies, handles.
  for (auto* o : m_scene->allObjects())
    if (!o->parent()) removeNow(*o);
  m_scene->compact();
  m_pendingDestroys.clear();
  m_pendingComponentRemovals.clear();
  m_physics->applyDeferred();
  m_physics->startAfresh();
  TypeRegistry::resetForNewScene();
  m_scene = std::move(next);
  return *m_scene;
}

