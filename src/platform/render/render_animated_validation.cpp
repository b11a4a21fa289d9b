// `pinfall validate` for what animators switch and carry: an AnimatorStateObjects names states its
// rig has and objects below it; a RigPartFollower names a part (and a release state) that the rig
// of the object it follows has. A misspelt name would otherwise show nothing and fail no rule.
#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/plain_name.h"
#include "platform/render/render_art_library.h"
#include "platform/validation.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Cache of template files, shared by the whole validation run. Other functions keep pointers into
// the stored JSON; that works because a std::map does not move its elements when more are added.
struct Files {
  fs::path assets;
  std::map<std::string, json> templates;  // path → root object (null when unreadable)

  const json& templateRoot(const std::string& path) {
    auto it = templates.find(path);
    if (it != templates.end()) return it->second;
    // Stays null when the path is not plain or the file cannot be read. The null is cached too, so
    // a broken template is tried once, and the helpers below treat it as an object with nothing in
    // it.
    json j;
    if (isPlainPath(path))
      if (JsonRead read = readJson(assets / "templates" / (path + ".json")); read.ok()) j = std::move(read.value);
    return templates[path] = j;
  }
};

/// The fields of the component `type` on `o`, the template's first and the object's over them.
json componentFields(Files& files, const json& o, const std::string& type, int depth = 0) {
  json fields = json::object();
  if (!o.is_object()) return fields;
  // The template is read first so that the object's own fields overwrite it. At most 8 templates
  // are followed in a chain, which also ends a template that names itself.
  if (depth < 8 && o.contains("template") && o["template"].is_string())
    fields = componentFields(files, files.templateRoot(o["template"].get<std::string>()), type, depth + 1);
  // Components come in two forms: an array of objects that each carry a "type", or an object keyed
  // by the type name. Both are handled here and in hasComponent.
  const json* list = o.contains("components") ? &o["components"] : nullptr;
  auto merge = [&](const json& c) {
    if (!c.is_object()) return;
    // Fields are replaced whole: an object that sets "states" hides the template's list and does
    // not add to it.
    for (auto& [k, v] : c.items())
      if (k != "type") fields[k] = v;
  };
  if (list && list->is_array()) {
    for (auto& c : *list)
      if (c.is_object() && stringOr(c, "type") == type) merge(c);
  } else if (list && list->is_object() && list->contains(type)) {
    merge((*list)[type]);
  }
  return fields;
}

bool hasComponent(Files& files, const json& o, const std::string& type, int depth = 0) {
  if (!o.is_object()) return false;
  // The object's own components are looked at first, and the template chain only when they do not
  // have the type.
  if (const json* list = o.contains("components") ? &o["components"] : nullptr) {
    if (list->is_array())
      for (auto& c : *list)
        if (c.is_object() && stringOr(c, "type") == type) return true;
    if (list->is_object() && list->contains(type)) return true;
  }
  return depth < 8 && o.contains("template") && o["template"].is_string() &&
         hasComponent(files, files.templateRoot(o["template"].get<std::string>()), type, depth + 1);
}

/// The children of `o`, its own and its template's.
std::vector<const json*> childrenOf(Files& files, const json& o, int depth = 0) {
  // The pointers lead into `o` and into the template cache, so the result must not outlive either.
  std::vector<const json*> out;
  if (!o.is_object()) return out;
  if (o.contains("children") && o["children"].is_array())
    for (auto& c : o["children"]) out.push_back(&c);
  if (depth < 8 && o.contains("template") && o["template"].is_string())
    for (const json* c : childrenOf(files, files.templateRoot(o["template"].get<std::string>()), depth + 1))
      out.push_back(c);
  return out;
}

bool hasPath(Files& files, const json& o, const std::string& path) {
  // Matches one name per level: "body/arm" looks for a child "body", then for "arm" below it. When
  // several children share a name each is tried, so one branch without the rest of the path does
  // not hide another that has it.
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (const json* c : childrenOf(files, o))
    if (c->is_object() && stringOr(*c, "name") == first)
      if (slash == std::string::npos || hasPath(files, *c, path.substr(slash + 1))) return true;
  return false;
}

/// The rig drawn on `o` or the first object below it that draws one.
std::string rigOf(Files& files, const json& o) {
  // Depth first, with the object itself before its children. A RigRenderer without a "rig" string
  // does not end the search. Empty means that no rig was found.
  if (hasComponent(files, o, "RigRenderer")) {
    json f = componentFields(files, o, "RigRenderer");
    if (f.contains("rig") && f["rig"].is_string()) return f["rig"].get<std::string>();
  }
  for (const json* c : childrenOf(files, o))
    if (std::string r = rigOf(files, *c); !r.empty()) return r;
  return {};
}

// Checks one scene or template file. collectIds has to cover the whole file before object()
// starts, because a follower may refer to an object that comes later.
struct Checker {
  Files& files;
  ArtLibrary& art;
  std::string file;
  // Points into the JSON of the file being checked, so a Checker must not outlive it.
  std::map<std::string, const json*> ids;
  std::vector<std::string>& errors;

  void collectIds(const json& o) {
    if (!o.is_object()) return;
    if (o.contains("id") && o["id"].is_string()) ids[o["id"].get<std::string>()] = &o;
    if (o.contains("children") && o["children"].is_array())
      for (auto& c : o["children"]) collectIds(c);
  }

  // Walks only the children written in this file. Those a template brings in are checked when that
  // template's own file is scanned, while the component tests here do see inherited components.
  void object(const json& o, const std::string& where) {
    if (!o.is_object()) return;
    std::string here = where + "object '" + stringOr(o, "name", stringOr(o, "id", "?")) + "': ";
    if (hasComponent(files, o, "AnimatorStateObjects")) stateObjects(o, here);
    if (hasComponent(files, o, "RigPartFollower")) follower(o, here);
    if (o.contains("children") && o["children"].is_array())
      for (auto& c : o["children"]) object(c, here);
  }

  void stateObjects(const json& o, const std::string& here) {
    json f = componentFields(files, o, "AnimatorStateObjects");
    std::string rigName = rigOf(files, o);
    const Rig* rig = rigName.empty() ? nullptr : art.rig(rigName);
    if (art.isStandIn(rig)) rig = nullptr;  // a missing rig is reported by the art check
    // Without a usable rig only the state names go unchecked; the object paths below do not depend
    // on it.
    if (rig && f.contains("states") && f["states"].is_array())
      for (auto& s : f["states"])
        if (s.is_string() && !rig->clipForState(s.get<std::string>()))
          errors.push_back(file + ": " + here + "AnimatorStateObjects.states: the rig '" + rigName +
                           "' has no clip for the state '" + s.get<std::string>() + "'");
    // Paths start below the object that has the component, and children from its template count as
    // well.
    if (f.contains("objects") && f["objects"].is_array())
      for (auto& p : f["objects"])
        if (p.is_string() && !hasPath(files, o, p.get<std::string>()))
          errors.push_back(file + ": " + here + "AnimatorStateObjects.objects: no object '" +
                           p.get<std::string>() + "' below it");
  }

  // Finds the followed object through its id, then the rig that this object or one below it draws,
  // and checks the part and state names against that rig.
  void follower(const json& o, const std::string& here) {
    json f = componentFields(files, o, "RigPartFollower");
    if (!f.contains("target") || !f["target"].is_object() || !f["target"].contains("ref")) return;
    auto it = ids.find(f["target"]["ref"].is_string() ? f["target"]["ref"].get<std::string>() : "");
    if (it == ids.end()) return;  // the loader reports a dangling reference
    std::string rigName = rigOf(files, *it->second);
    const Rig* rig = rigName.empty() ? nullptr : art.rig(rigName);
    if (art.isStandIn(rig)) rig = nullptr;  // a missing rig is reported by the art check
    if (!rig) {
      errors.push_back(file + ": " + here + "RigPartFollower.target: '" + it->first + "' draws no rig");
      return;
    }
    std::string part = stringOr(f, "part");
    if (std::none_of(rig->parts.begin(), rig->parts.end(), [&](const RigPart& p) { return p.name == part; }))
      errors.push_back(file + ": " + here + "RigPartFollower.part: the rig '" + rigName + "' has no part '" + part + "'");
    // The release state is optional, so an empty one is no error.
    std::string release = stringOr(f, "releaseState");
    if (!release.empty() && !rig->clipForState(release))
      errors.push_back(file + ": " + here + "RigPartFollower.releaseState: the rig '" + rigName +
                       "' has no clip for the state '" + release + "'");
  }
};

std::vector<std::string> validateAnimatedObjects() {
  // One cache and one art library serve all files, so a template used by many scenes is loaded
  // through the cache once.
  Files files{Engine::current().config().assetsDir, {}};
  ArtLibrary art(files.assets / "art");
  std::vector<std::string> errors;
  std::error_code ec;
  std::vector<fs::path> paths;
  for (const char* dir : {"templates", "scenes"}) {
    if (!fs::is_directory(files.assets / dir, ec)) continue;
    for (auto& e : fs::recursive_directory_iterator(files.assets / dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") paths.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting keeps the messages in the same order on every
  // run.
  std::sort(paths.begin(), paths.end());
  for (auto& p : paths) {
    JsonRead read = readJson(p);
    if (!read.ok()) continue;  // the loader reports broken files
    const json& j = read.value;
    Checker c{files, art, fs::relative(p, files.assets, ec).string(), {}, errors};
    // A scene lists its objects under "objects"; in other files the root is itself the object.
    bool scene = j.is_object() && j.contains("objects") && j["objects"].is_array();
    if (scene) {
      for (auto& o : j["objects"]) c.collectIds(o);
      for (auto& o : j["objects"]) c.object(o, "");
    } else {
      c.collectIds(j);
      c.object(j, "");
    }
  }
  return errors;
}

// Runs during static initialisation and adds the check to the list; the comma expression only
// gives the constant its value. Nothing else refers to validateAnimatedObjects.
[[maybe_unused]] const bool kRegistered = (extraValidators().push_back(&validateAnimatedObjects), true);

}  // namespace
