// A small world for the screen tests: the game's real assets with the scenes folder replaced by
// the real menu and the fixture levels of tests/fixtures/screens, a data folder for the store, and
// an engine on an injected UTC clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace screens_test {

namespace fs = std::filesystem;

/// A moment in 2026, seconds since 1970.
inline constexpr double kUtc = 1798000000;

class World {
 public:
  World() {
    static int serial = 0;
    m_root = fs::temp_directory_path() /
             ("pinfall_screens_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::remove_all(m_root);
    const fs::path assets = m_root / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(m_root / "data");
    const fs::path real = PINFALL_ASSETS_DIR;
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "scenes")
        fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    fs::copy_file(real / "scenes" / "menu.json", assets / "scenes" / "menu.json");
    for (const auto& entry : fs::directory_iterator(fs::path(PINFALL_TEST_FIXTURES) / "screens"))
      if (entry.path().extension() == ".json")
        fs::copy_file(entry.path(), assets / "scenes" / entry.path().filename());
  }
  ~World() {
    m_engine.reset();
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// A fresh program (class-wide state reset) on the same data folder, its clock at `utc`.
  Engine& boot(double utc = kUtc) {
    m_engine.reset();
    TypeRegistry::resetStatics();
    EngineConfig config;
    config.assetsDir = m_root / "assets";
    config.dataDir = m_root / "data";
    config.utcStart = utc;
    m_engine = std::make_unique<Engine>(config);
    return *m_engine;
  }
  Engine& engine() { return *m_engine; }
  Store& store() { return m_engine->store(); }

  /// Loads a shipped scene at once and runs its first tick.
  void open(const std::string& scene) {
    m_engine->scenes().loadSceneNow(scene);
    m_engine->step();
  }
  void run(double seconds) { m_engine->runFor(seconds); }
  /// Clicks a UI button by object name on the next tick.
  void click(const std::string& button) {
    m_engine->input().queueClick(button);
    m_engine->step();
  }

  std::string scene() const { return m_engine->scenes().activeSceneName(); }
  SceneObject* find(const std::string& name) const { return m_engine->find(name); }
  bool shown(const std::string& name) const { return m_engine->find(name) != nullptr; }
  /// The text of the active object with this name ("" when there is none).
  std::string text(const std::string& name) const {
    SceneObject* o = find(name);
    auto* t = o ? o->getComponent<UIText>() : nullptr;
    return t ? t->text : "<no text " + name + ">";
  }
  Color imageColor(const std::string& name) const {
    SceneObject* o = find(name);
    auto* img = o ? o->getComponent<UIImage>() : nullptr;
    return img ? img->color : Color{-1, -1, -1, -1};
  }
  std::string imageSprite(const std::string& name) const {
    SceneObject* o = find(name);
    auto* img = o ? o->getComponent<UIImage>() : nullptr;
    return img ? img->sprite : "<no image " + name + ">";
  }
  /// Names of the scenes switched to, in order.
  std::vector<std::string> sceneLoads() const {
    std::vector<std::string> names;
    for (const auto& e : m_engine->trace().eventsOf("scene")) names.push_back(e.value("name", ""));
    return names;
  }
  /// The fixture levels and the menu live here.
  fs::path scenesDir() const { return m_root / "assets" / "scenes"; }
  fs::path dataDir() const { return m_root / "data"; }
  fs::path assetsDir() const { return m_root / "assets"; }

 private:
  fs::path m_root;
  std::unique_ptr<Engine> m_engine;
};

inline bool isRed(Color c) { return c.r == 1 && c.g == 0 && c.b == 0 && c.a == 1; }

}  // namespace screens_test
