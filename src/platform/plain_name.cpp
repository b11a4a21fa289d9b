/*
 * Accepts a name only when it is made of ASCII letters, digits and '_', and a path only when each
 * piece between slashes passes that same name check.
 */
#include "platform/plain_name.h"

bool isPlainName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPlainNameLength) return false;
  for (char ch : name) {
    bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    if (!plain) return false;
  }
  return true;
}

bool isPlainPath(std::string_view path) {
  if (path.empty() || path.size() > kMaxPlainPathLength) return false;
  size_t begin = 0;
  while (true) {
    size_t slash = path.find('/', begin);
    // An empty piece fails the name check, so "a//b", "/a" and "a/" are all refused.
    if (!isPlainName(path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin)))
      return false;
    if (slash == std::string_view::npos) return true;
    begin = slash + 1;
  }
}
