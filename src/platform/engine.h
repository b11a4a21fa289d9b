// The engine: owns the scene, the managers and the fixed tick.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/tick_fault.h"
#include "platform/vec.h"

class PhysicsWorld;
class Input;
class AudioSystem;
class SceneManager;
class Store;
class Clock;
class Random;
class Browser;
class Trace;
class AdNetwork;
class Behaviour;
class TemplateLibrary;

/// Draws the scene at step 8 of the tick. Headless runs have none, or an offscreen one.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void render(Engine& engine) = 0;
};

struct EngineConfig {
  /// Root of the game's data: scenes/, templates/, art/, sound/.
  std::filesystem::path assetsDir = "assets";
  /// Where the persistent store lives; empty means no store file (kept in memory).
  std::filesystem::path dataDir;
  /// Seconds since the Unix epoch at start; the UTC clock advances with game time from there.
  /// Negative means the real system clock.
  double utcStart = -1;
  uint64_t randomSeed = 12345;
  bool headless = true;
  /// Extra ad network settings ("fill" or "none"; see AdNetwork).
  std::string adFill = "fill";
  /// Seconds the ad network takes to answer an ad request (loaded or failed to load).
  double adLoadSeconds = 1.0;
  /// The trace keeps every event for reading back (tests, tools); false keeps none but the kinds
  /// asked for with Trace::keepKind (the window, whose events only stream, or go nowhere).
  bool keepTrace = true;
};

/// One fixed tick, in this order (each step happens once per tick):
///  1. switch scene if a background load is complete and its activation is allowed;
///  2. start() of every behaviour not yet started (a starting scene: all of them, by
///     executionOrder() then scene order; objects created later: before their first update);
///  3. input: pointer press/release on colliders, UI button clicks, key releases;
///  4. physics step, then transforms synced from bodies, then contact events (so a handler reads
///     this step's positions, and a move it makes by code is not overwritten by the sync);
///  5. update() of every active and enabled behaviour;
///  6. timed sequences whose wait has elapsed resume; then the objects that animator states
///     switch on and off are switched (AnimatorStateObjects), and the objects that rig parts
///     carry take their parts' poses (RigPartFollower), and the UI takes its clips' poses
///     (UIAnimation);
///  7. removals and deferred physics changes are applied;
///  8. render.
/// While the game is held (holdGame, a full-screen ad) a tick runs only input, ad events,
/// removals and the render; game time does not advance.
class Engine {
 public:
  static constexpr int kTicksPerSecond = 60;
  static constexpr float kTickSeconds = 1.0f / kTicksPerSecond;

  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this thread (one at a time). Behaviours reach their engine through it.
  static Engine& current();
  static bool hasCurrent();

  const EngineConfig& config() const { return m_config; }

  // -- time -----------------------------------------------------------------------------------
  /// Seconds of game time since the engine started (tick index × tick length).
  double time() const { return static_cast<double>(m_tick) / kTicksPerSecond; }
  float deltaTime() const { return kTickSeconds; }
  uint64_t tickIndex() const { return m_tick; }

  /// Seconds of ticks run since the engine started, held ones included: the clock of the person
  /// playing (action scripts, the trace), which keeps going while the game is held.
  double runTime() const { return static_cast<double>(m_tick + m_heldTicks) / kTicksPerSecond; }
  uint64_t runTickIndex() const { return m_tick + m_heldTicks; }

  /// Holds the game, as a phone does while a full-screen ad covers it: game time, the scene's
  /// start steps, physics, updates and timed sequences stand still and every sound pauses; input,
  /// ad events, removals and drawing go on. Released, everything continues where it stood.
  void holdGame(bool held);
  bool gameHeld() const { return m_gameHeld; }

  /// Runs one tick. An exception thrown by a hook leaves it, unless recovery is set.
  void step();
  /// From now on an exception that leaves a tick is caught: it is logged (debug log and a
  /// "fault" trace event) with the scene, the object and the behaviour whose hook threw, and
  /// `sceneName` is loaded at once. A fault in that scene itself still ends the game.
  void recoverFromFaultsWith(std::string sceneName);
  /// The last fault recovered from, if any.
  const std::optional<TickFault>& lastFault() const { return m_lastFault; }
  /// Runs ticks until `seconds` of game time have passed.
  void runFor(double seconds);

  // -- scene ----------------------------------------------------------------------------------
  Scene& scene() { return *m_scene; }
  /// Replaces the running scene with an empty one of that name (used by the scene manager).
  Scene& beginScene(const std::string& name);

  SceneObject* find(const std::string& name) const { return m_scene->find(name); }
  SceneObject* findWithTag(const std::string& tag) const { return m_scene->findWithTag(tag); }
  std::vector<SceneObject*> findAllWithTag(const std::string& tag) const {
    return m_scene->findAllWithTag(tag);
  }

  /// A copy of a template at a world position and rotation (degrees).
  SceneObject* instantiate(const std::string& templatePath, Vec3 position, float rotation = 0);
  /// A copy of a template under a parent, at the template's local placement.
  SceneObject* instantiate(const std::string& templatePath, SceneObject* parent);

  /// Removes an object (and its children) at the end of this tick, or after `delay` seconds.
  void destroy(SceneObject* object, float delay = 0);
  /// Removes one component at the end of this tick.
  void destroy(Component* component);

  // -- managers -------------------------------------------------------------------------------
  PhysicsWorld& physics() { return *m_physics; }
  Input& input() { return *m_input; }
  AudioSystem& audio() { return *m_audio; }
  SceneManager& scenes() { return *m_scenes; }
  Store& store() { return *m_store; }
  Clock& clock() { return *m_clock; }
  Random& random() { return *m_random; }
  Browser& browser() { return *m_browser; }
  Trace& trace() { return *m_trace; }
  AdNetwork& ads() { return *m_ads; }
  TemplateLibrary& templates() { return *m_templates; }

  void setRenderBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend* renderBackend() { return m_render.get(); }
  /// Called after each tick's render step (screenshots, frame pacing).
  std::function<void(Engine&)> afterTick;

  // -- sequences (used by Behaviour) ----------------------------------------------------------
  void startSequence(Behaviour& owner, Sequence sequence);
  void stopSequences(const Behaviour& owner);
  size_t runningSequenceCount() const { return m_sequences.size(); }

  // -- engine internals used by the scene graph -------------------------------------------------
  uint64_t nextSerial() { return ++m_serial; }
  /// A behaviour joined the running scene (loaded, instantiated or added by code).
  void behaviourCreated(Behaviour& b);
  /// Calls awake() on every behaviour of `root` and below that has not had it yet.
  void awakeTree(SceneObject& root);

 private:
  void tick();
  void recover(const std::exception_ptr& error);
  void simulate();
  void runStarts();
  void runSequences();
  void applyRemovals();
  void removeNow(SceneObject& object);
  void removeComponentNow(Component& component);

  struct Running {
    Sequence::Handle handle;
    Behaviour* owner;
    std::weak_ptr<char> ownerToken;
  };
  struct PendingDestroy {
    std::weak_ptr<char> token;
    SceneObject* object;
    uint64_t atTick;
  };

  EngineConfig m_config;
  std::string m_recoveryScene;
  std::optional<TickFault> m_lastFault;
  uint64_t m_tick = 0;
  /// Ticks run while the game was held (they do not count as game time).
  uint64_t m_heldTicks = 0;
  bool m_gameHeld = false;
  uint64_t m_serial = 0;
  std::unique_ptr<Scene> m_scene;
  std::vector<Behaviour*> m_unstarted;
  std::vector<Running> m_sequences;
  std::vector<PendingDestroy> m_pendingDestroys;
  std::vector<std::pair<std::weak_ptr<char>, Component*>> m_pendingComponentRemovals;

  std::unique_ptr<Trace> m_trace;
  std::unique_ptr<Clock> m_clock;
  std::unique_ptr<Random> m_random;
  std::unique_ptr<Browser> m_browser;
  std::unique_ptr<Store> m_store;
  std::unique_ptr<PhysicsWorld> m_physics;
  std::unique_ptr<Input> m_input;
  std::unique_ptr<AudioSystem> m_audio;
  std::unique_ptr<AdNetwork> m_ads;
  std::unique_ptr<TemplateLibrary> m_templates;
  std::unique_ptr<SceneManager> m_scenes;
  std::unique_ptr<RenderBackend> m_render;
};

/// Game time, as the rules read it.
struct Time {
  static float deltaTime() { return Engine::kTickSeconds; }
  static double time() { return Engine::current().time(); }
};
