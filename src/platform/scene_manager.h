// Loading scenes by name: at once, or in the background with activation held back or allowed.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class Engine;
struct CompiledScene;

/// A background load in progress. progress() runs 0 → 0.9 while loading, stays at 0.9 once the
/// scene is ready but its activation is held back, and is 1 once the scene is switched to.
class SceneLoad {
 public:
  float progress() const;
  bool isDone() const { return m_activated; }
  /// Set to true to let the engine switch to the scene at step 1 of a tick once it is ready.
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return m_name; }
  /// True once the scene file turned out broken or a newer request replaced this one: the load
  /// never completes.
  bool isDropped() const { return m_dropped; }

 private:
  friend class SceneManager;
  std::string m_name;
  int m_totalTicks = 0;
  int m_ticksLeft = 0;
  bool m_ready = false;
  bool m_activated = false;
  bool m_dropped = false;
  std::shared_ptr<const CompiledScene> m_compiled;
};

/// Scene names map to assets/scenes/<name>.json. Only names of existing scene files load: a
/// request for any other name (anything but letters, digits and '_', or a name without a file) is
/// refused with a debug log line (returns false / null). No path is ever built from a name that is
/// not a plain scene name.
///
/// One load is pending at a time: a new request replaces the pending one (a double press that
/// asks for the same scene twice still switches once). A scene whose file is broken is never
/// switched to: the request is refused with a log line and the running scene stays.
///
/// Switching (step 1 of the tick): Engine::beginScene (objects marked dontDestroyOnLoad move
/// over), the scene's objects are built, and a trace event "scene" {"name"}.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  /// True for a plain scene name with a file assets/scenes/<name>.json.
  bool exists(const std::string& name) const;
  /// Loads at once: the switch happens at step 1 of the next tick. False when refused.
  bool loadScene(const std::string& name);
  /// Loads in the background; the switch happens at step 1 once ready and allowed. Null when
  /// refused.
  std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name, bool allowActivation = true);
  /// Loads a scene file by path now (the command line's `run FILE`; tests). Throws LoadError.
  void loadSceneFile(const std::filesystem::path& file);
  /// Loads a shipped scene by name now. Throws LoadError (also for a refused name).
  void loadSceneNow(const std::string& name);
  /// Builds a scene from JSON now (tests); `label` names it in messages. Throws LoadError.
  void loadSceneJson(const nlohmann::json& sceneJson, const std::string& label = "<inline scene>");

  const std::string& activeSceneName() const;
  /// The pending load, if any.
  std::shared_ptr<SceneLoad> pending() const { return m_pending; }
  /// Step 1 of the tick.
  void update();
  /// Background loads take this many ticks before they are ready (a setting; 3 by default).
  int loadTicks = 3;

 private:
  /// Checks a name and compiles its file; null (with a log line) when refused.
  std::shared_ptr<const CompiledScene> prepare(const std::string& name);
  void activate(const std::string& fallbackName, const CompiledScene& scene);
  std::filesystem::path sceneFile(const std::string& name) const;
  Engine& m_engine;
  std::shared_ptr<SceneLoad> m_pending;
};
