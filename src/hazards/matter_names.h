// How the treasure and hazard rules recognise what touched them: by object name or tag.
#pragma once
#include <string>

/// A gold, diamond or red diamond particle, by its object's name.
inline bool isTreasureParticleName(const std::string& name) {
  return name == "VANG" || name == "KIMCUONG" || name == "KIMCUONG_DO";
}

inline bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}
