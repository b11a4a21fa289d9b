#include "platform/render/render_art_library.h"

#include <algorithm>

#include "platform/json_read.h"
#include "platform/plain_name.h"
#include "platform/render/render_rig_look.h"
#include "platform/trace.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// Reads a JSON file; a missing or malformed file is reported under `label`.
bool readArtJson(const fs::path& file, const std::string& label, json& out,
                 std::vector<std::string>& errors) {
  JsonRead r = readJson(file, label);
  if (!r.ok()) {
    errors.push_back(r.missing ? label + ": missing file (" + file.string() + ")" : r.error);
    return false;
  }
  out = std::move(r.value);
  return true;
}

/// What a missing or broken sprite draws as: a magenta square with a dark cross, one unit wide,
/// so a designer sees at once where art is missing.
const char* const kStandInSpriteJson = R"({"shapes": [
  {"type": "rect", "center": [0, 0], "size": [1, 1], "fill": "#ff00ff", "outline": "#1a0a1a"},
  {"type": "line", "points": [[-0.45, -0.45], [0.45, 0.45]], "width": 0.08, "fill": "#1a0a1a"},
  {"type": "line", "points": [[-0.45, 0.45], [0.45, -0.45]], "width": 0.08, "fill": "#1a0a1a"}]})";

// The size test must come first: with a shorter `s` the unsigned subtraction would wrap round and
// compare() would throw.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

ArtLibrary::ArtLibrary(fs::path artDir) : m_dir(std::move(artDir)) {}

const Palette& ArtLibrary::palette() {
  if (!m_paletteLoaded) {
    // Set before loading, so a palette that fails is not read and logged again on each call; its
    // errors stay in m_paletteErrors for checkAll().
    m_paletteLoaded = true;
    m_palette.load(m_dir / "palette.json", m_paletteErrors);
    for (auto& e : m_paletteErrors) debugLog("art: " + e);
  }
  return m_palette;
}

std::unique_ptr<VectorSprite> ArtLibrary::loadSprite(const std::string& name,
                                                     std::vector<std::string>& errors) {
  std::string label = "art/" + name + ".json";
  // Must pass before the file path is built below, since the name becomes part of it.
  if (!isPlainName(name)) {
    errors.push_back("sprite '" + name + "': not a plain sprite name (letters, digits and _)");
    return nullptr;
  }
  json j;
  if (!readArtJson(m_dir / (name + ".json"), label, j, errors)) return nullptr;
  auto sprite = parseSprite(j, palette(), label, errors);
  if (sprite) sprite->name = name;
  return sprite;
}

std::unique_ptr<Rig> ArtLibrary::loadRig(const std::string& name, std::vector<std::string>& errors) {
  std::string label = "art/" + name + ".rig.json";
  if (!isPlainName(name)) {
    errors.push_back("rig '" + name + "': not a plain rig name (letters, digits and _)");
    return nullptr;
  }
  json j;
  if (!readArtJson(m_dir / (name + ".rig.json"), label, j, errors)) return nullptr;
  // A look file has to be resolved before parseRig() sees it; if that fails, the rig counts as
  // broken.
  if (isRigLook(j) && !resolveRigLook(j, m_dir, label, errors)) return nullptr;
  auto rig = parseRig(j, label, errors);
  if (rig) rig->name = name;
  return rig;
}

const VectorSprite* ArtLibrary::standInSprite() {
  if (!m_standInSprite) {
    std::vector<std::string> errors;
    static const Palette kNoPalette;
    m_standInSprite = parseSprite(json::parse(kStandInSpriteJson), kNoPalette, "stand-in", errors);
    m_standInSprite->name = kStandInName;
  }
  return m_standInSprite.get();
}

const VectorSprite* ArtLibrary::sprite(const std::string& name) {
  if (name == kStandInName) return standInSprite();
  auto it = m_sprites.find(name);
  if (it == m_sprites.end()) {
    std::vector<std::string> errors;
    auto s = loadSprite(name, errors);
    for (auto& e : errors) debugLog("art: " + e + " (drawn as a stand-in)");
    // Null is stored too, which is what limits a broken file to one read and one round of log
    // lines. A file repaired later is not picked up by this object.
    it = m_sprites.emplace(name, std::move(s)).first;
  }
  return it->second ? it->second.get() : standInSprite();
}

const Rig* ArtLibrary::rig(const std::string& name) {
  auto it = m_rigs.find(name);
  if (it == m_rigs.end()) {
    std::vector<std::string> errors;
    auto r = loadRig(name, errors);
    for (auto& e : errors) debugLog("art: " + e + " (drawn as a stand-in)");
    it = m_rigs.emplace(name, std::move(r)).first;
  }
  if (it->second) return it->second.get();
  if (!m_standInRig) {
    // One part, the stand-in sprite, at the rig's origin; no clips, so every state is its rest pose.
    m_standInRig = std::make_unique<Rig>();
    m_standInRig->name = kStandInName;
    RigPart part;
    part.name = "stand_in";
    part.sprite = kStandInName;
    m_standInRig->parts.push_back(part);
  }
  return m_standInRig.get();
}

bool ArtLibrary::isStandIn(const void* art) const {
  return art && (art == m_standInSprite.get() || art == m_standInRig.get());
}

std::vector<std::string> ArtLibrary::checkSprite(const std::string& name) {
  std::vector<std::string> errors;
  loadSprite(name, errors);
  return errors;
}

std::vector<std::string> ArtLibrary::checkRig(const std::string& name) {
  std::vector<std::string> errors;
  auto r = loadRig(name, errors);
  if (!r) return errors;
  std::string label = "art/" + name + ".rig.json";
  for (size_t i = 0; i < r->parts.size(); ++i) {
    const auto& p = r->parts[i];
    // A part may have no sprite. For the others only the file's existence is tested here; its
    // contents are checked when checkAll() reaches that sprite.
    if (p.sprite.empty()) continue;
    if (!isPlainName(p.sprite) || !fs::exists(m_dir / (p.sprite + ".json")))
      errors.push_back(label + ": parts." + p.name + ".sprite: no sprite named '" + p.sprite + "'");
  }
  return errors;
}

std::vector<std::string> ArtLibrary::checkAll() {
  std::vector<std::string> errors;
  palette();
  errors.insert(errors.end(), m_paletteErrors.begin(), m_paletteErrors.end());
  std::error_code ec;
  std::vector<std::string> files;
  for (auto& entry : fs::directory_iterator(m_dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
  // If the folder cannot be opened the iterator starts at its end, so `ec` is what tells this from
  // an empty folder.
  if (ec) {
    errors.push_back("art: cannot list " + m_dir.string());
    return errors;
  }
  // Directory order is unspecified; sorting keeps the report in the same order between runs.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    if (f == "palette.json" || !endsWith(f, ".json")) continue;
    std::vector<std::string> more;
    // The longer ending is tested first because rig files also end in ".json": "hero.rig.json"
    // loses 9 characters and gives "hero".
    if (endsWith(f, ".rig.json")) more = checkRig(f.substr(0, f.size() - 9));
    else more = checkSprite(f.substr(0, f.size() - 5));
    errors.insert(errors.end(), more.begin(), more.end());
  }
  return errors;
}
