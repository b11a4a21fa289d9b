/*
 * Turns colour text into Color values, either by decoding hex digits or by looking a name up in a
 * table read from JSON. The free functions work on one palette shared by the whole process, so
 * parseColor knows names only after loadPalette has run, while hex strings work at any time.
 */
#include "platform/render/palette.h"

#include <nlohmann/json.hpp>

#include "platform/json_read.h"

using nlohmann::json;

namespace {
// Built on first use, so callers need not care about start-up order.
Palette& gamePalette() {
  static Palette palette;
  return palette;
}
}  // namespace

std::optional<Color> parseColor(const std::string& text) {
  Color c;
  if (!gamePalette().resolve(text, c)) return std::nullopt;
  return c;
}

std::string loadPalette(const std::filesystem::path& file) {
  std::vector<std::string> errors;
  gamePalette().load(file, errors);
  std::string joined;
  for (auto& e : errors) joined += (joined.empty() ? "" : "\n") + e;
  return joined;
}

bool Palette::parseHex(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Three rounds for "#rrggbb", four with alpha; without alpha v[3] stays 255. "#ff8000" gives
  // 255, 128, 0, 255. `out` is written only after every digit has passed.
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = text[1 + i * 2 + k];
      int d = (ch >= '0' && ch <= '9')   ? ch - '0'
              : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
              : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                         : -1;
      if (d < 0) return false;
      byte = byte * 16 + static_cast<unsigned>(d);
    }
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

bool Palette::resolve(const std::string& text, Color& out) const {
  if (!text.empty() && text[0] == '#') return parseHex(text, out);
  auto it = m_colors.find(text);
  if (it == m_colors.end()) return false;
  out = it->second;
  return true;
}

bool Palette::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  // The old colours go before the file is read, so a failed read leaves the palette empty.
  m_colors.clear();
  std::string label = file.filename().string();
  JsonRead read = readJson(file, label);
  if (!read.ok()) {
    errors.push_back(read.missing ? label + ": cannot be read (missing file " + file.string() + ")" : read.error);
    return false;
  }
  const json& j = read.value;
  // `errors` may already hold messages, so success means that this call added none. A bad entry is
  // skipped and the good ones are kept.
  size_t before = errors.size();
  if (!j.is_object()) {
    errors.push_back(label + ": expected {\"name\": \"#rrggbb\", ...}");
    return false;
  }
  for (auto& [name, v] : j.items()) {
    Color c;
    if (!v.is_string() || !parseHex(v.get<std::string>(), c))
      errors.push_back(label + ": " + name + ": expected \"#rrggbb\" or \"#rrggbbaa\"");
    else
      m_colors[name] = c;
  }
  return errors.size() == before;
}
