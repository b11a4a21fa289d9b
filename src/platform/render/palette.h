// Colour names: the palette file assets/art/palette.json, and "#rrggbb[aa]" strings.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/vec.h"

/// A palette name or "#rrggbb" / "#rrggbbaa"; nothing when neither.
std::optional<Color> parseColor(const std::string& text);
/// Loads the palette ({"name": "#rrggbb", ...}); returns an error message or empty.
std::string loadPalette(const std::filesystem::path& file);
