/*
 * Holds integers and strings in a map and mirrors them in one JSON file. Construction prepares the
 * folder, clears a leftover temporary file and loads; after that the setters change memory only,
 * and nothing reaches the disk until save(). A save writes, syncs, renames and syncs the folder,
 * in that order. One flag spans the constructor and save(), so a run of failures logs once.
 */
#include "platform/store.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/json_read.h"
#include "platform/trace.h"

namespace fs = std::filesystem;

Store::Store(fs::path file) : m_file(std::move(file)) {
  if (m_file.empty()) return;
  std::error_code ec;
  fs::create_directories(m_file.parent_path(), ec);
  // A bare file name has an empty parent path, which stands for the current directory. This test
  // decides, not the error code of the creation above.
  if (!fs::is_directory(m_file.parent_path().empty() ? "." : m_file.parent_path(), ec)) {
    m_failing = true;  // the warning below is the one line for this run of failures
    debugLog("store " + m_file.string() + ": cannot create the save folder; progress is kept in memory only");
    return;
  }
  removeLeftoverTemp();
  load();
}

fs::path Store::tempFile() const {
  fs::path temp = m_file;
  temp += ".tmp";
  return temp;
}

void Store::removeLeftoverTemp() {
  std::error_code ec;
  if (!fs::exists(tempFile(), ec)) return;
  fs::remove(tempFile(), ec);
  debugLog("store " + m_file.string() + ": removed " + tempFile().string() + " left by a save that was cut short" +
           (ec ? " (failed: " + ec.message() + ")" : ""));
}

void Store::load() {
  JsonRead read = readJson(m_file);
  if (read.missing) return;  // a fresh install
  const nlohmann::json& j = read.value;
  std::string problem;
  if (!read.ok()) {
    // Relies on the message starting with the file name and two more characters, and drops them
    // because the log line below names the file itself.
    problem = read.error.substr(m_file.string().size() + 2);
  } else if (!j.is_object()) {
    problem = "not a JSON object";
  } else {
    for (auto& [key, value] : j.items()) {
      if (value.is_number_integer()) {
        // Keep values in int range; a larger one means the file is not ours.
        auto v = value.get<long long>();
        // Checked while still a long long, before the narrowing cast: 3000000000 fits there but
        // exceeds the int limit of 2147483647.
        if (v < INT32_MIN || v > INT32_MAX) {
          problem = "value of '" + key + "' out of range";
          break;
        }
        m_values[key] = static_cast<int>(v);
      } else if (value.is_string()) {
        m_values[key] = value.get<std::string>();
      } else {
        problem = "value of '" + key + "' is neither an integer nor a string";
        break;
      }
    }
  }
  if (problem.empty()) return;
  // Drops the entries read before the bad one too, so a file is taken whole or not at all.
  m_values.clear();
  std::error_code ec;
  fs::path aside = m_file;
  aside += ".broken";
  fs::rename(m_file, aside, ec);
  debugLog("store " + m_file.string() + ": " + problem + "; kept aside as " + aside.string() +
           ", starting from defaults");
}

bool Store::hasKey(const std::string& key) const { return m_values.count(key) != 0; }

// A key holding the other type counts as absent: a stored string "5" gives the fallback, with no
// conversion.
int Store::getInt(const std::string& key, int fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

std::string Store::getString(const std::string& key, const std::string& fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void Store::setInt(const std::string& key, int value) { m_values[key] = value; }
void Store::setString(const std::string& key, const std::string& value) { m_values[key] = value; }
void Store::deleteKey(const std::string& key) { m_values.erase(key); }
void Store::deleteAll() { m_values.clear(); }

nlohmann::json Store::toJson() const {
  // Starts as an object so that an empty store is saved as {} and not as null, which load() would
  // reject.
  nlohmann::json j = nlohmann::json::object();
  for (auto& entry : m_values) std::visit([&](auto& x) { j[entry.first] = x; }, entry.second);
  return j;
}

namespace {
bool writeAndSync(const fs::path& file, const std::string& text) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  // A write may take only part of the data: if 60 of 100 bytes go through, the next round sends
  // the 40 from offset 60.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  // close() stands first so that the descriptor is released even when the sync failed.
  return ::close(fd) == 0 && ok;
}

// Makes the rename itself durable. Errors are ignored, since the new file is already in place by
// then.
void syncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

void Store::reportFailure(const std::string& what) {
  if (!m_failing) debugLog("store " + m_file.string() + ": " + what + "; the last good save is kept, the next save tries again");
  m_failing = true;
}

bool Store::save() {
  if (m_file.empty()) return true;
  std::error_code ec;
  // Tried again on each save, so a folder that was missing earlier can recover. A failure here
  // shows up when the temporary file is opened.
  fs::create_directories(m_file.parent_path(), ec);
  const fs::path temp = tempFile();
  if (!writeAndSync(temp, toJson().dump(2) + "\n")) {
    reportFailure("could not write " + temp.string());
    fs::remove(temp, ec);
    return false;
  }
  if (beforeRename) beforeRename();
  // The synced data must exist before this point: the rename swaps old for new in one step.
  fs::rename(temp, m_file, ec);
  if (ec) {
    // The message is built before the removal below reuses ec.
    reportFailure("could not replace the file: " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  syncDirectory(m_file.parent_path());
  if (m_failing) debugLog("store " + m_file.string() + ": saved again");
  m_failing = false;
  return true;
}
