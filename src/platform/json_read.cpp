#include "platform/json_read.h"

#include <fstream>
#include <iterator>

namespace {

/// A message fit for one log line: control bytes and bytes outside ASCII become '?', so a hostile
/// file cannot break the line or the terminal it is printed on.
std::string printable(std::string s) {
  for (char& ch : s) {
    auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u >= 0x7f) ch = '?';
  }
  return s;
}

/// Finds where the text first nests deeper than the bound, outside strings. The parser itself
/// does not recurse, but every walker of the tree does.
bool tooDeep(std::string_view text, size_t& line, size_t& column) {
  size_t depth = 0;
  bool inString = false, escaped = false;
  line = 1;
  column = 0;
  for (char ch : text) {
    ++column;
    if (ch == '\n') {
      ++line;
      column = 0;
    }
    if (inString) {
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::string stringOr(const nlohmann::json& object, const char* key, const std::string& fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

JsonRead parseJsonText(std::string_view text, const std::string& label) {
  JsonRead r;
  if (text.size() > kMaxJsonBytes) {
    r.error = label + ": larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB, not read";
    return r;
  }
  size_t line = 0, column = 0;
  if (tooDeep(text, line, column)) {
    r.error = label + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
              std::to_string(line) + ", column " + std::to_string(column);
    return r;
  }
  try {
    r.value = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." → the useful part.
    // Numbers too large for a double ("number overflow parsing '1e309'") come here too.
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    r.value = nullptr;
    r.error = label + ": malformed JSON: " + printable(what);
  }
  return r;
}

JsonRead readJson(const std::filesystem::path& file, const std::string& label) {
  const std::string name = label.empty() ? file.string() : label;
  std::error_code ec;
  JsonRead r;
  if (!std::filesystem::exists(file, ec)) {
    r.missing = true;
    r.error = name + ": cannot read the file (no such file)";
    return r;
  }
  if (!std::filesystem::is_regular_file(file, ec)) {
    r.error = name + ": cannot read the file (not a regular file)";
    return r;
  }
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > kMaxJsonBytes) {
    r.error = name + ": larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB, not read";
    return r;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    r.error = name + ": cannot read the file";
    return r;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    r.error = name + ": cannot read the file";
    return r;
  }
  return parseJsonText(text, name);
}
