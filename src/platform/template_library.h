// Scene files and templates: strict JSON loading into scene objects.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vec.h"

class Engine;
class Scene;
class SceneObject;

/// Every error of a file, one per line, each naming file, object and field.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(message) {}
};

/// Parses and caches templates (assets/templates/<path>.json) and builds objects from scene and
/// template descriptions. References between objects resolve in a second pass.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(Engine& engine);
  ~TemplateLibrary();

  bool exists(const std::string& templatePath) const;
  /// Builds a copy of a template into the running scene; throws LoadError on a broken template.
  SceneObject* instantiate(const std::string& templatePath, SceneObject* parent, bool placeWorld,
                           Vec3 position, float rotation);
  /// Builds the objects of a scene file into the running scene (already begun).
  void buildScene(const nlohmann::json& sceneJson, const std::string& fileLabel);
  /// Checks a scene or template file without keeping anything; returns every error.
  std::vector<std::string> validateScene(const std::filesystem::path& file);
  std::vector<std::string> validateTemplate(const std::string& templatePath);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
