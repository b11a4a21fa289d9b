// `pinfall validate` for the art: the palette, every sprite and rig file, and every sprite and rig
// that a scene or template names (with the animator's first state in the rig it drives).
#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/render/render_art_library.h"
#include "platform/validation.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// Component types whose "sprite" field names a sprite file.
const std::set<std::string> kSpriteFields = {"SpriteRenderer", "UIImage", "ParticleEffect"};

struct Checker {
  ArtLibrary& art;
  std::string file;
  std::vector<std::string>& errors;

  void sprite(const std::string& type, const std::string& name, const std::string& where) {
    if (name.empty()) return;  // an empty UI image sprite is a plain rectangle
    if (art.isStandIn(art.sprite(name)))
      errors.push_back(file + ": " + where + type + ".sprite: no usable sprite '" + name +
                       "' (assets/art/" + name + ".json is missing or broken)");
  }
  const Rig* rig(const std::string& name, const std::string& where) {
    const Rig* r = art.rig(name);
    if (!art.isStandIn(r)) return r;
    errors.push_back(file + ": " + where + "RigRenderer.rig: no usable rig '" + name +
                     "' (assets/art/" + name + ".rig.json is missing or broken)");
    return nullptr;
  }

  /// One component, written as {"type": T, ...} or as an override entry T: {...}.
  void component(const std::string& type, const json& c, const std::string& where) {
    if (!c.is_object()) return;
    if (kSpriteFields.count(type) && c.contains("sprite") && c["sprite"].is_string())
      sprite(type, c["sprite"].get<std::string>(), where);
    // A liquid's look comes from its sprite's "liquid" block; a sprite without one has no look
    // of its own as a liquid.
    if (type == "SpriteRenderer" && c.value("drawMode", json()) == "Liquid" && c.contains("sprite") &&
        c["sprite"].is_string()) {
      const VectorSprite* s = art.sprite(c["sprite"].get<std::string>());
      if (!art.isStandIn(s) && !s->liquid)
        errors.push_back(file + ": " + where + "SpriteRenderer.drawMode: 'Liquid', but the sprite '" +
                         c["sprite"].get<std::string>() + "' has no \"liquid\" block");
    }
  }

  /// The components of one object: renderers checked, an animator checked against its rig.
  void components(const json& list, const std::string& where) {
    const Rig* rigHere = nullptr;
    std::string firstState;
    auto each = [&](const std::string& type, const json& c) {
      component(type, c, where);
      if (type == "RigRenderer" && c.is_object() && c.contains("rig") && c["rig"].is_string())
        rigHere = rig(c["rig"].get<std::string>(), where);
      if (type == "Animator" && c.is_object() && c.contains("defaultState") && c["defaultState"].is_string())
        firstState = c["defaultState"].get<std::string>();
    };
    if (list.is_array()) {
      for (auto& c : list)
        if (c.is_object() && c.contains("type") && c["type"].is_string()) each(c["type"].get<std::string>(), c);
    } else if (list.is_object()) {
      for (auto& [type, c] : list.items()) each(type, c);
    }
    if (rigHere && !firstState.empty() && !rigHere->clipForState(firstState))
      errors.push_back(file + ": " + where + "Animator.defaultState: the rig '" + rigHere->name +
                       "' has no clip for the state '" + firstState + "'");
  }

  void object(const json& o, const std::string& where) {
    if (!o.is_object()) return;
    std::string here = where;
    if (o.contains("name") && o["name"].is_string()) here += "object '" + o["name"].get<std::string>() + "': ";
    else if (o.contains("id") && o["id"].is_string()) here += "object '" + o["id"].get<std::string>() + "': ";
    if (o.contains("components")) components(o["components"], here);
    if (o.contains("children") && o["children"].is_array())
      for (auto& ch : o["children"]) object(ch, here);
  }
};

std::vector<std::string> validateArt() {
  fs::path assets = Engine::hasCurrent() ? Engine::current().config().assetsDir : fs::path("assets");
  ArtLibrary art(assets / "art");
  std::error_code ec;
  // A folder of assets without art (a test's fixture) has no art files to check, but whatever
  // its templates name is still reported missing below.
  std::vector<std::string> errors;
  if (fs::is_directory(assets / "art", ec)) errors = art.checkAll();
  std::vector<fs::path> files;
  for (const char* dir : {"templates", "scenes"}) {
    if (!fs::is_directory(assets / dir, ec)) continue;
    for (auto& e : fs::recursive_directory_iterator(assets / dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    JsonRead read = readJson(f);
    if (!read.ok()) continue;  // the scene and template loader reports broken files
    const json& j = read.value;
    Checker c{art, fs::relative(f, assets, ec).string(), errors};
    c.object(j, "");
    if (j.is_object() && j.contains("objects") && j["objects"].is_array())
      for (auto& o : j["objects"]) c.object(o, "");
  }
  return errors;
}

[[maybe_unused]] const bool kRegistered = (extraValidators().push_back(&validateArt), true);

}  // namespace
