// The persistent key-value store: integers and strings by key, saved atomically.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

/// Read from one file at start. save() writes the whole store to a temporary file, flushes it and
/// renames it over the old one, so a crash never leaves a half-written store; a temporary file
/// left by a save that was cut short is removed at the next start. A missing file is a fresh
/// install; an unreadable or wrongly typed file is moved aside (".broken") with a log line and the
/// store starts empty.
///
/// Faults never stop the game: a save folder that cannot be created leaves the game playing on the
/// values in memory (one warning); a save that cannot be written (disk full, read-only folder)
/// leaves the last good file as it was, logs once, and the next save tries again.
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

  /// Writes the store to disk; returns false when it could not (logged once per run of failures).
  bool save();
  /// True while saves fail (from the first failure to the next save that works).
  bool failing() const { return m_failing; }
  /// Test hook: called between writing the temporary file and renaming it.
  std::function<void()> beforeRename;

  nlohmann::json toJson() const;
  const std::filesystem::path& file() const { return m_file; }

 private:
  void load();
  void removeLeftoverTemp();
  /// Logs the first failure of a run of failures.
  void reportFailure(const std::string& what);
  std::filesystem::path tempFile() const;
  std::filesystem::path m_file;
  bool m_failing = false;
  std::map<std::string, std::variant<int, std::string>> m_values;
};
