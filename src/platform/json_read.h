// The one way the game reads a JSON file: scenes, templates, art, rigs, sounds, physics settings,
// action scripts, game settings and the progress store all come through here.
//
// Level files are data a player may edit, so the reader cannot be made to crash or to hand on a
// value the rest of the game cannot hold: nesting deeper than kMaxJsonDepth, a number too large
// for a double (1e309), a file larger than kMaxJsonBytes, malformed text or bytes that are not
// UTF-8 each give one error line that names the file. Every walker of the tree may recurse: the
// depth bound keeps its stack small.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// Deepest nesting of arrays and objects a file may use (shipped files use under a dozen).
constexpr size_t kMaxJsonDepth = 64;
/// Largest file read (shipped files are under 40 KB).
constexpr size_t kMaxJsonBytes = 8u << 20;

struct JsonRead {
  nlohmann::json value;
  /// Empty when the file was read; otherwise one line, "label: what was wrong".
  std::string error;
  /// True when the file does not exist at all (callers that treat that as "nothing yet").
  bool missing = false;
  bool ok() const { return error.empty(); }
};

/// The string at `key` of a JSON object, or `fallback` when it is missing, is not a string, or
/// `object` is no object. (nlohmann's value() throws on a value of the wrong kind: a walker of a
/// hostile file must never use it.)
std::string stringOr(const nlohmann::json& object, const char* key, const std::string& fallback = "");

/// Parses JSON text; `label` names the file in the error line.
JsonRead parseJsonText(std::string_view text, const std::string& label);
/// Reads and parses a file; `label` defaults to the file's path.
JsonRead readJson(const std::filesystem::path& file, const std::string& label = {});
