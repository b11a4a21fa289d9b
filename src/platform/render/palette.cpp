#include "platform/render/palette.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/json_read.h"

namespace {
std::map<std::string, Color>& palette() {
  static std::map<std::string, Color> colours;
  return colours;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> parseHex(const std::string& s) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  float channel[4] = {1, 1, 1, 1};
  for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
    int hi = hexDigit(s[1 + 2 * k]), lo = hexDigit(s[2 + 2 * k]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[0], channel[1], channel[2], channel[3]};
}
}  // namespace

std::optional<Color> parseColor(const std::string& text) {
  if (auto hex = parseHex(text)) return hex;
  auto it = palette().find(text);
  if (it != palette().end()) return it->second;
  return std::nullopt;
}

std::string loadPalette(const std::filesystem::path& file) {
  JsonRead read = readJson(file);
  if (!read.ok()) return read.error;
  const nlohmann::json& j = read.value;
  if (!j.is_object()) return file.string() + ": not a JSON object";
  std::string errors;
  for (auto& [name, value] : j.items()) {
    auto c = value.is_string() ? parseHex(value.get<std::string>()) : std::nullopt;
    if (!c) {
      errors += file.string() + ": colour '" + name + "': expected \"#rrggbb\" or \"#rrggbbaa\"\n";
      continue;
    }
    palette()[name] = *c;
  }
  if (!errors.empty()) errors.pop_back();
  return errors;
}

