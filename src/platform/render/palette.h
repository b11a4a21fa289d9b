// Colour names: the palette file assets/art/palette.json ({"name": "#rrggbb", ...}), and
// "#rrggbb[aa]" strings. One reader and one lookup serve the art files and the colour fields of
// scenes and templates.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/vec.h"

/// Named colours of the game's look.
class Palette {
 public:
  /// Reads the palette file; errors (one per line, naming the file and the colour) go to `errors`.
  bool load(const std::filesystem::path& file, std::vector<std::string>& errors);
  /// A palette name or a "#rrggbb[aa]" string. False when it is neither.
  bool resolve(const std::string& text, Color& out) const;
  bool has(const std::string& name) const { return m_colors.count(name) != 0; }
  const std::map<std::string, Color>& colors() const { return m_colors; }

  /// Parses "#rrggbb" or "#rrggbbaa".
  static bool parseHex(const std::string& text, Color& out);

 private:
  std::map<std::string, Color> m_colors;
};

/// A palette name of the game's palette (the one loadPalette read) or "#rrggbb" / "#rrggbbaa";
/// nothing when neither.
std::optional<Color> parseColor(const std::string& text);
/// Loads the game's palette, which colour fields of scenes and templates name (the engine does at
/// start); returns the errors, one per line, or empty.
std::string loadPalette(const std::filesystem::path& file);
