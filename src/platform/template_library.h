// Scene files and templates: strict JSON loading into scene objects.
//
// A file is loaded in two passes. Compiling reads the JSON into a tree of object descriptions with
// every type and field already looked up, checks every key, and then builds the whole tree once
// into a throwaway scene (fields set, references resolved) to catch wrong values and dangling
// references. Only a file that compiles without a single error is ever built into the running
// scene, so a broken scene never replaces a working one. Compiled templates are cached: a copy of
// "LiquidPhysics/DynamicParticle" costs object and component creation and nothing else.
//
// The parts: scene_compiler.h (JSON into object descriptions, loader_protos.h), template_cache.h
// (each template compiled once), scene_builder.h (descriptions into objects, references resolved).
// A field's value is read by its field's codec (type_registry.h) as the object is built.
//
// Building order for a batch (a scene, or one template copy): every object and component is
// created and its fields set, in scene order; then references resolve; then every component gets
// attached(); then the behaviours get awake() (Engine::awakeTree), in scene order.
//
// File format (assets/scenes/<name>.json, assets/templates/<path>.json):
//   scene:    {"name": str, "camera": {"size", "position", "background"}, "objects": [object…]}
//   template: one object
//   object:   {"id", "name", "tag", "layer" (a layer name), "active", "position", "rotation",
//              "scale", "components", "children", "template"}
//   components: [{"type": T, field: value…}…] adds components (every component also takes
//              "enabled": false, to be built switched off); on an object with a "template",
//              {T: {field: value…}…} overrides fields of the template's first component of type T.
//   children:  new objects; on an object with a "template", an entry without "template" whose
//              "name" is that of a child of the template overrides that child instead.
// Ids are unique per scene; the ids inside a template are local to each copy of it.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/vec.h"

class Engine;
class Scene;
class SceneObject;

/// Every error of a file, one per line, each naming file, object and field.
class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(message), m_lines{message} {}
  explicit LoadError(const std::vector<std::string>& lines);
  /// The error lines (at least one).
  const std::vector<std::string>& lines() const { return m_lines; }

 private:
  std::vector<std::string> m_lines;
};

/// A scene file that compiled without errors, ready to be built (any number of times).
struct CompiledScene;

/// Parses and caches templates (assets/templates/<path>.json) and builds objects from scene and
/// template descriptions. References between objects resolve in a second pass.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(Engine& engine);
  ~TemplateLibrary();

  /// True for a plain template path ("characters/player") whose file exists.
  bool exists(const std::string& templatePath) const;
  /// Builds a copy of a template into the running scene; throws LoadError on a broken template.
  SceneObject* instantiate(const std::string& templatePath, SceneObject* parent, bool placeWorld,
                           Vec3 position, float rotation);
  /// Builds the objects of a scene file into the running scene (already begun).
  void buildScene(const nlohmann::json& sceneJson, const std::string& fileLabel);
  /// Checks a scene or template file without keeping anything; returns every error.
  std::vector<std::string> validateScene(const std::filesystem::path& file);
  std::vector<std::string> validateTemplate(const std::string& templatePath);

  /// Reads and compiles a scene file; throws LoadError with every error of the file.
  std::shared_ptr<const CompiledScene> compileSceneFile(const std::filesystem::path& file);
  /// Compiles scene JSON already parsed; `fileLabel` names it in messages.
  std::shared_ptr<const CompiledScene> compileScene(const nlohmann::json& sceneJson,
                                                    const std::string& fileLabel);
  /// Builds a compiled scene into the running scene (already begun).
  void build(const CompiledScene& scene);
  /// The "name" a compiled scene gives itself (empty when the file has none).
  static const std::string& sceneName(const CompiledScene& scene);

  /// Forgets every cached template (tests that write template files).
  void clearCache();

  /// The engine and the template cache.
  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

/// Reads a JSON file; a malformed file's message names the line and column. Throws LoadError.
nlohmann::json readJsonFile(const std::filesystem::path& file);
