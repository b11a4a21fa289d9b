// Finding the game's font on this machine through fontconfig.
#pragma once
#include <string>

/// The file of the best match for `family` in the bold or regular weight, as fontconfig sees the
/// system's fonts (a packaged or user-installed font, wherever it lives). `fallback` when
/// fontconfig cannot start or finds no file, or in a build without fontconfig (the browser).
std::string findFontFile(const std::string& family, bool bold, const std::string& fallback);
