// Loading scenes by name: at once, or in the background with activation held back or allowed.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

class Engine;

/// A background load in progress. progress() runs 0 → 0.9 while loading, then 1 once activated
/// (0.9 means "ready, waiting for activation", as the rules expect).
class SceneLoad {
 public:
  float progress() const;
  bool isDone() const { return m_activated; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return m_name; }

 private:
  friend class SceneManager;
  std::string m_name;
  int m_ticksLeft = 0;
  bool m_ready = false;
  bool m_activated = false;
};

/// Scene names map to assets/scenes/<name>.json. Only names of existing scene files load: a
/// request for any other name is refused with a log line (returns false / null). No path is ever
/// built from a name that is not a plain scene name.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  /// True when `name` is a shipped scene.
  bool exists(const std::string& name) const;
  /// Loads at once: the switch happens at step 1 of the next tick.
  bool loadScene(const std::string& name);
  /// Loads in the background; the switch happens at step 1 once ready and allowed.
  std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name, bool allowActivation = true);
  /// Loads a scene file by path now (the command line's `run FILE`; tests). Throws LoadError.
  void loadSceneFile(const std::filesystem::path& file);

  const std::string& activeSceneName() const;
  /// Step 1 of the tick.
  void update();
  /// Background loads take this many ticks before they are ready (a setting; 3 by default).
  int loadTicks = 3;

 private:
  void activate(const std::string& name);
  Engine& m_engine;
  std::shared_ptr<SceneLoad> m_pending;
};
