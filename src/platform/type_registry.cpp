/*
 * Holds the tables that registrations fill while static objects are initialised: component types
 * by name, reset functions and template paths written in code. Each table is a function-local
 * static, so it exists when another source file's initialiser first reaches it, whatever order
 * those run in. The JSON readers at the end return an empty string on success and a message
 * otherwise.
 */
#include "platform/type_registry.h"

#include <cctype>
#include <fstream>

#include "platform/engine.h"
#include "platform/plain_name.h"
#include "platform/render/palette.h"
#include "platform/template_library.h"
#include "platform/validation.h"

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::method(const std::string& n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry registry;
  return registry;
}

bool TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  auto name = info->name;
  // Two classes under one name is a build mistake: fail loudly at start, not at load.
  if (m_types.count(name)) {
    fprintf(stderr, "type '%s' registered twice\n", name.c_str());
    std::abort();
  }
  // The map owns the TypeInfo through a unique_ptr, so its address stays fixed. The row's create
  // function and the components it makes hold that raw pointer.
  m_types.emplace(name, std::move(info));
  return true;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = m_types.find(name);
  return it == m_types.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> TypeRegistry::create(const std::string& name) const {
  const TypeInfo* info = find(name);
  // An unregistered name gives null, not an error, so the caller has to check.
  return info ? info->create() : nullptr;
}

namespace {
using ResetList = std::vector<void (*)()>;
/// Resets run by resetStatics() (a fresh program) and by resetForNewScene() (each scene).
ResetList& programResets() {
  static ResetList list;
  return list;
}
ResetList& sceneResets() {
  static ResetList list;
  return list;
}
// Returns true so that a registration macro can run it as the initialiser of a static bool.
bool addTo(ResetList& list, void (*reset)()) {
  list.push_back(reset);
  return true;
}
// Runs in registration order, which across source files is not fixed; a reset must not rely on
// another having run.
void runAll(const ResetList& list) {
  for (auto* reset : list) reset();
}
}  // namespace

bool TypeRegistry::addStaticReset(void (*reset)()) { return addTo(programResets(), reset); }
void TypeRegistry::resetStatics() { runAll(programResets()); }
bool TypeRegistry::addSceneReset(void (*reset)()) { return addTo(sceneResets(), reset); }
void TypeRegistry::resetForNewScene() { runAll(sceneResets()); }

// ---- template paths named in code -------------------------------------------------------------

namespace {
std::vector<std::string>& codePaths() {
  static std::vector<std::string> paths;
  return paths;
}
// Adds the path check to the extra validators during static initialisation; the comma expression
// then yields true for the constant.
[[maybe_unused]] const bool kCodeTemplatesChecked =
    (extraValidators().push_back(&validateCodeTemplates), true);
}  // namespace

// Only records the path, since a constant may be initialised before there is an engine to look it
// up in. validateCodeTemplates() tests it later.
const char* codeTemplate(const char* path) {
  codePaths().emplace_back(path);
  return path;
}

const std::vector<std::string>& codeTemplatePaths() { return codePaths(); }

std::vector<std::string> validateCodeTemplates() {
  std::vector<std::string> errors;
  for (const std::string& path : codePaths()) {
    // The form is tested first, so exists() is asked only about plain paths and each listed path
    // gives at most one error.
    if (!isPlainPath(path))
      errors.push_back("code names template '" + path + "', which is not a plain path");
    else if (!Engine::current().templates().exists(path))
      errors.push_back("code names template '" + path + "', which does not exist");
  }
  return errors;
}

// ---- codec helpers ----------------------------------------------------------------------------

std::string readFloats(const Json& j, float* out, size_t minCount, size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    return minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                : "expected an array of " + std::to_string(minCount) + " to " +
                                      std::to_string(maxCount) + " numbers";
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return "item " + std::to_string(i) + " is not a number";
    // Tested before the conversion, because a JSON number such as 1e39 is beyond what a float can
    // hold.
    if (!fitsIn<float>(j[i])) return "item " + std::to_string(i) + " is out of range (too large)";
    // Slots past the end of a short array keep the caller's preset: Vec3 passes {0, 0, 0}, so [1,
    // 2] reads as 1, 2, 0. A later bad item leaves earlier ones written, which is why the codecs
    // read into a local array.
    out[i] = j[i].get<float>();
  }
  return {};
}

std::string readRefId(const Json& j, std::string& id) {
  // contains() has to precede j["ref"], as indexing a const object by a missing key is undefined.
  // The size test refuses extra keys beside "ref".
  if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
    return "expected {\"ref\": \"<id>\"}";
  id = j["ref"].get<std::string>();
  if (id.empty()) return "empty reference id";
  return {};
}

std::string FieldCodec<TemplateRef>::read(TemplateRef& out, const Json& j, LoadContext&) {
  if (j.is_null()) {
    out.path.clear();
    return {};
  }
  if (!j.is_string()) return "expected a template path string";
  std::string path = j.get<std::string>();
  if (!isPlainPath(path)) return "template path '" + path + "' is not a plain path";
  // With no current engine only the form of the path is checked, and a missing template goes
  // unreported here.
  if (Engine::hasCurrent() && !Engine::current().templates().exists(path))
    return "no template '" + path + "'";
  out.path = path;
  return {};
}

std::string FieldCodec<Color>::read(Color& out, const Json& j, LoadContext&) {
  if (j.is_string()) {
    auto c = parseColor(j.get<std::string>());
    if (!c) return "unknown colour '" + j.get<std::string>() + "'";
    out = *c;
    return {};
  }
  // Alpha starts at 1, so [0.2, 0.4, 0.6] becomes an opaque colour.
  float v[4] = {1, 1, 1, 1};
  auto err = readFloats(j, v, 3, 4);
  // Replaces the message from readFloats(), which knows only about arrays, with one that lists the
  // string forms too.
  if (!err.empty()) return "expected [r, g, b], [r, g, b, a], \"#rrggbb\" or a palette name";
  out = {v[0], v[1], v[2], v[3]};
  return {};
}
