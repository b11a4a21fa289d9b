// A whole number given on the command line, all of it digits (with an optional sign): "12" is 12,
// "12x", "1.5" and "" are refused.
#pragma once
#include <string>

inline bool parseWholeNumber(const std::string& text, int& out) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size()) return false;
    out = value;
    return true;
  } catch (...) {
    return false;
  }
}
