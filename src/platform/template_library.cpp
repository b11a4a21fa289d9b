/*
 * Turns scene files and templates into live objects by compiling first and building only when no
 * error was found. Compilation gathers its errors in a list and throws them together at the end,
 * while the validate methods hand the same lists back as return values. Scenes are compiled anew
 * on each call and returned to the caller; templates stay in the cache that all methods share.
 */
#include "platform/template_library.h"

#include <filesystem>

#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/plain_name.h"
#include "platform/scene_builder.h"
#include "platform/scene_compiler.h"
#include "platform/template_cache.h"

using namespace loader;

// The lambda joins the lines with newlines for what(), so "a" and "b" read as two lines. An empty
// list gets one line, which keeps lines() from ever being empty.
LoadError::LoadError(const std::vector<std::string>& lines)
    : std::runtime_error([&] {
        std::string s;
        for (auto& l : lines) s += (s.empty() ? "" : "\n") + l;
        return s;
      }()),
      m_lines(lines) {
  if (m_lines.empty()) m_lines.push_back(what());
}

nlohmann::json readJsonFile(const std::filesystem::path& file) {
  JsonRead r = readJson(file);
  if (!r.ok()) throw LoadError(std::vector<std::string>{r.error});
  return std::move(r.value);
}

/// The engine the loader builds into, and its cache of compiled templates.
struct TemplateLibrary::Impl {
  explicit Impl(Engine& e) : engine(e), cache(e) {}
  Engine& engine;
  TemplateCache cache;
};

TemplateLibrary::TemplateLibrary(Engine& engine) : m_impl(std::make_unique<Impl>(engine)) {}
TemplateLibrary::~TemplateLibrary() = default;

bool TemplateLibrary::exists(const std::string& templatePath) const {
  if (m_impl->cache.has(templatePath)) return true;  // read once already: no file system call
  std::error_code ec;
  // The shape of the path is tested first, so a path that is not plain never reaches the file
  // system. File system errors count as "does not exist".
  return isPlainPath(templatePath) &&
         std::filesystem::is_regular_file(m_impl->cache.templateFile(templatePath), ec);
}

SceneObject* TemplateLibrary::instantiate(const std::string& templatePath, SceneObject* parent,
                                          bool placeWorld, Vec3 position, float rotation) {
  if (!isPlainPath(templatePath))
    throw LoadError("template path '" + templatePath + "' is not a plain template path");
  if (!exists(templatePath))
    throw LoadError("template '" + templatePath + "' not found (no file templates/" + templatePath + ".json)");
  const CompiledTemplate& t = m_impl->cache.get(templatePath);
  // The errors stay with the cached template, so each later copy fails the same way until
  // clearCache().
  if (!t.errors.empty()) throw LoadError(t.errors);
  // One description goes in, so the first object returned is the root of the copy.
  return buildBatch(m_impl->engine, {&t.root}, parent, placeWorld, position, rotation).front();
}

std::shared_ptr<const CompiledScene> TemplateLibrary::compileScene(const nlohmann::json& j,
                                                                   const std::string& fileLabel) {
  auto scene = std::make_shared<CompiledScene>();
  scene->fileLabel = fileLabel;
  SceneCompiler c(m_impl->cache, fileLabel);
  if (!j.is_object()) {
    c.error(fileLabel, "a scene file is an object {\"name\", \"camera\", \"objects\"}");
  } else {
    for (auto& [key, value] : j.items()) {
      if (key == "name") {
        if (value.is_string())
          scene->name = value.get<std::string>();
        else
          c.error(fileLabel, "key 'name': expected a string, got " + shortDump(value));
      } else if (key == "camera") {
        ObjectProto cam;
        c.compileCamera(value, cam);
        // Goes to the front, so the camera is the first root wherever its key comes in the file.
        scene->roots.insert(scene->roots.begin(), std::move(cam));
      } else if (key == "objects") {
        if (!value.is_array()) {
          c.error(fileLabel, "key 'objects': expected an array of objects, got " + shortDump(value));
          // Skips only this key; the remaining keys are still checked, so one run reports as much
          // as it can.
          continue;
        }
        for (size_t i = 0; i < value.size(); ++i) c.compileEntry(value[i], scene->roots, "", i, 0);
      } else {
        c.error(fileLabel, "unknown key '" + key + "' (expected name, camera or objects)");
      }
    }
  }
  scene->scopeCount = c.nextScope;
  {
    // Pointers are taken only once the list of roots is complete, because further insertions could
    // move its elements.
    std::vector<const ObjectProto*> roots;
    for (auto& r : scene->roots) roots.push_back(&r);
    // Runs even after compile errors, so wrong values and key mistakes end up in the same report.
    for (auto& e : checkBatch(roots)) c.errors.push_back(e);
  }
  if (!c.errors.empty()) throw LoadError(c.errors);
  return scene;
}

std::shared_ptr<const CompiledScene> TemplateLibrary::compileSceneFile(const std::filesystem::path& file) {
  std::string label = m_impl->cache.label(file);
  Json j;
  try {
    j = readJsonFile(file);
  } catch (const LoadError& e) {
    auto lines = e.lines();
    // Swaps the full path at the start of a line for the short label, so these messages match
    // those of the compiler. Lines that start otherwise stay as they are.
    for (auto& l : lines)
      if (l.rfind(file.string(), 0) == 0) l = label + l.substr(file.string().size());
    throw LoadError(lines);
  }
  auto scene = compileScene(j, label);
  // A shipped scene is loaded by its file name; a different "name" inside would confuse both.
  std::error_code ec;
  auto scenesDir = m_impl->engine.config().assetsDir / "scenes";
  // Applies only to files directly in the scenes folder: there "level1.json" must be named
  // "level1" or have no name. The folders are compared on disk, so a different spelling of the
  // same path still matches.
  if (!scene->name.empty() && std::filesystem::equivalent(file.parent_path(), scenesDir, ec) &&
      scene->name != file.stem().string())
    throw LoadError(std::vector<std::string>{label + ": key 'name': '" + scene->name +
                                             "' differs from the file name '" + file.stem().string() + "'"});
  return scene;
}

// All roots go in as one batch, because references between them resolve only after every object of
// the batch exists. The compiled scene is not changed and can be built again.
void TemplateLibrary::build(const CompiledScene& scene) {
  std::vector<const ObjectProto*> roots;
  for (auto& r : scene.roots) roots.push_back(&r);
  buildBatch(m_impl->engine, roots, nullptr, false, {}, 0);
}

const std::string& TemplateLibrary::sceneName(const CompiledScene& scene) { return scene.name; }

// Compilation throws before build() is entered, so a broken file adds nothing to the running
// scene.
void TemplateLibrary::buildScene(const nlohmann::json& sceneJson, const std::string& fileLabel) {
  build(*compileScene(sceneJson, fileLabel));
}

// Compiles and discards the result; an empty list means no LoadError was raised. Other exceptions
// pass through.
std::vector<std::string> TemplateLibrary::validateScene(const std::filesystem::path& file) {
  try {
    compileSceneFile(file);
  } catch (const LoadError& e) {
    return e.lines();
  }
  return {};
}

// Returns a copy of the cached errors, and leaves the compiled template in the cache for later
// use. A path that is not plain is also reported as not found.
std::vector<std::string> TemplateLibrary::validateTemplate(const std::string& templatePath) {
  if (!exists(templatePath))
    return {"template '" + templatePath + "' not found (no file templates/" + templatePath + ".json)"};
  return m_impl->cache.get(templatePath).errors;
}

void TemplateLibrary::clearCache() { m_impl->cache.clear(); }
