// The one check for names that become file paths: scene names, template paths, art and sound
// names. A name from a level file or the command line never leaves its assets folder.
#pragma once
#include <cstddef>
#include <string_view>

/// Longest name segment and longest path accepted (shipped ones are far shorter).
constexpr size_t kMaxPlainNameLength = 64;
constexpr size_t kMaxPlainPathLength = 200;

/// Letters, digits and '_' only, 1 to kMaxPlainNameLength characters.
bool isPlainName(std::string_view name);
/// Plain names separated by single '/': "characters/player". No leading, trailing or double '/'.
bool isPlainPath(std::string_view path);
