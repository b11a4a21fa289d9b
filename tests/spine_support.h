// Runs the spine's fixture scenes headless: a fresh program, one scene file, taps on named
// objects, and questions about the trace and the scene afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/trace.h"
#include "platform/type_registry.h"

namespace spine {

inline std::filesystem::path fixture(const std::string& file) {
  return std::filesystem::path(PINFALL_TEST_FIXTURES) / "spine" / file;
}

/// A fresh program (class-wide state reset) with the game's assets and an in-memory store.
class Run {
 public:
  Run() {
    TypeRegistry::resetStatics();
    EngineConfig config;
    config.assetsDir = PINFALL_ASSETS_DIR;
    engine = std::make_unique<Engine>(config);
  }
  /// A fresh program that loads a fixture scene.
  explicit Run(const std::string& fixtureFile) : Run() { load(fixtureFile); }

  /// Loads another fixture into the same program (class-wide state carries over).
  void load(const std::string& fixtureFile) {
    engine->scenes().loadSceneFile(fixture(fixtureFile));
  }

  /// Runs ticks until `seconds` of game time since the program started.
  void until(double seconds) {
    while (engine->time() + 1e-9 < seconds) engine->step();
  }
  void step(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) engine->step();
  }

  /// Presses and releases the pointer on an object's position, as a tap would.
  void tap(const std::string& objectName) {
    press(objectName);
    engine->step();
    release(objectName);
    engine->step();
  }
  void press(const std::string& objectName) { engine->input().queuePress(screenOf(objectName)); }
  void release(const std::string& objectName) {
    engine->input().queueRelease(screenOf(objectName));
  }

  SceneObject* find(const std::string& name) const { return engine->find(name); }
  /// An object by name, active or not.
  SceneObject* findAny(const std::string& name) const {
    for (auto* o : engine->scene().allObjects())
      if (o->name == name && !o->isBeingDestroyed()) return o;
    return nullptr;
  }
  template <class T>
  T* component(const std::string& objectName) const {
    SceneObject* o = findAny(objectName);
    return o ? o->getComponent<T>() : nullptr;
  }

  std::vector<nlohmann::json> events(const std::string& kind) const {
    return engine->trace().eventsOf(kind);
  }
  /// Times of the "flag" events that raised `flag`.
  std::vector<double> flagTimes(const std::string& flag) const {
    std::vector<double> out;
    for (auto& e : events("flag"))
      if (e.value("flag", "") == flag) out.push_back(e["t"].get<double>());
    return out;
  }
  /// The outcomes taken, in order, as (result, time).
  std::vector<std::pair<std::string, double>> outcomes() const {
    std::vector<std::pair<std::string, double>> out;
    for (auto& e : events("outcome")) out.emplace_back(e["result"].get<std::string>(), e["t"].get<double>());
    return out;
  }
  /// Time of the first animator change of `object` to `state`.
  std::optional<double> animatorTime(const std::string& object, const std::string& state) const {
    for (auto& e : events("animator"))
      if (e.value("object", "") == object && e.value("state", "") == state) return e["t"].get<double>();
    return std::nullopt;
  }

  /// How many times a sound cue was called (played or dropped).
  int cueCalls(const std::string& cue) const {
    int n = 0;
    for (auto& e : events("cue"))
      if (e.value("name", "") == cue) ++n;
    return n;
  }

  Store& store() { return engine->store(); }

  std::unique_ptr<Engine> engine;

 private:
  Vec2 screenOf(const std::string& objectName) const {
    SceneObject* o = engine->find(objectName);
    EXPECT_NE(o, nullptr) << "no active object named " << objectName;
    Camera* camera = Camera::main();
    EXPECT_NE(camera, nullptr);
    if (!o || !camera) return {};
    return camera->worldToScreen(o->position().xy());
  }
};

}  // namespace spine
