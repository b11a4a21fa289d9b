/*
 * Turns a look into a complete rig in place. The named base rig is read from disk, its parts
 * receive the look's sprites, and the result is moved over the look's own JSON. Content problems
 * are gathered instead of stopping at the first, while a base that cannot be used ends the work at
 * once.
 */
#include "platform/render/render_rig_look.h"

#include <set>

#include "platform/json_read.h"
#include "platform/plain_name.h"
#include "platform/render/render_art_library.h"

using nlohmann::json;

bool isRigLook(const json& j) { return j.is_object() && j.contains("look"); }

bool resolveRigLook(json& j, const std::filesystem::path& artDir, const std::string& label,
                    std::vector<std::string>& errors) {
  // Remembers how many errors the caller already had, so that only problems added here make the
  // look fail.
  size_t before = errors.size();
  auto fail = [&](const std::string& field, const std::string& what) {
    errors.push_back(label + ": " + field + ": " + what);
  };
  for (auto& [k, v] : j.items())
    if (k != "look" && k != "sprites" && k != "comment") fail(k, "unknown field (a look has \"look\" and \"sprites\")");
  std::string baseName = j["look"].is_string() ? j["look"].get<std::string>() : "";
  if (!isPlainName(baseName)) {
    fail("look", "expected the name of a rig file (letters, digits and _)");
    return false;
  }
  JsonRead read = readJson(artDir / (baseName + ".rig.json"));
  json base = read.ok() ? std::move(read.value) : json();
  if (isRigLook(base)) {
    fail("look", "'" + baseName + "' is itself a look; name the rig it dresses");
    return false;
  }
  if (!base.is_object() || !base.contains("parts") || !base["parts"].is_array()) {
    fail("look", "no usable rig '" + baseName + "' (art/" + baseName + ".rig.json)");
    return false;
  }
  if (j.contains("sprites")) {
    const json& sprites = j["sprites"];
    if (!sprites.is_object()) {
      fail("sprites", "expected {part: sprite}");
    } else {
      for (auto& [part, sprite] : sprites.items()) {
        if (!sprite.is_string()) {
          fail("sprites." + part, "expected a sprite name");
          continue;
        }
        bool found = false;
        // The search does not stop at the first match, so parts sharing a name all get the sprite.
        for (auto& p : base["parts"])
          if (p.is_object() && stringOr(p, "name") == part) {
            p["sprite"] = sprite;
            found = true;
          }
        if (!found) fail("sprites." + part, "the rig '" + baseName + "' has no part named '" + part + "'");
      }
    }
  }
  // The swap into j comes last, so a failed look leaves the caller's JSON as it was.
  if (errors.size() != before) return false;
  base.erase("comment");
  j = std::move(base);
  return true;
}
