// The persistent key-value store: integers and strings by key, saved atomically.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

/// Read from one file at start. save() writes the whole store to a temporary file, flushes it and
/// renames it over the old one, so a crash never leaves a half-written store. A missing file is a
/// fresh install; an unreadable or wrongly typed file is moved aside (".broken") with a log line
/// and the store starts empty.
class Store {
 public:
  /// `file` empty: an in-memory store that save() does not write.
  explicit Store(std::filesystem::path file);

  bool hasKey(const std::string& key) const;
  int getInt(const std::string& key, int fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();

  /// Writes the store to disk; returns false (and logs) when it could not.
  bool save();
  /// Test hook: called between writing the temporary file and renaming it.
  std::function<void()> beforeRename;

  nlohmann::json toJson() const;
  const std::filesystem::path& file() const { return m_file; }

 private:
  void load();
  std::filesystem::path m_file;
  std::map<std::string, std::variant<int, std::string>> m_values;
};
