// The run's event trace, the debug log and the browser opener.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Engine;

/// One JSON line per event (scene loads, sound cues, animator states, outcome flags, ads, browser
/// opens, log lines), each stamped with the game time. `pinfall run --trace` prints them.
///
/// Every event goes to the listener; the record keeps only what someone reads back (a test, the
/// end of a headless run), so a long session in the window does not grow with the events it makes.
class Trace {
 public:
  explicit Trace(const Engine& engine, bool keepAll = true) : m_engine(engine), m_keepAll(keepAll) {}
  /// Records {"t": time, "event": kind, ...fields}.
  void emit(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
  /// Keeps every event from now on (true), or only the kinds keepKind() names (false).
  void keepAll(bool on) { m_keepAll = on; }
  /// Keeps events of this kind even when not keeping all.
  void keepKind(const std::string& kind) { m_keptKinds.push_back(kind); }
  /// The kept events, in order.
  const std::vector<nlohmann::json>& events() const { return m_events; }
  /// Events of one kind, in order.
  std::vector<nlohmann::json> eventsOf(const std::string& kind) const;
  void clear() { m_events.clear(); }
  /// Called with each event as it is recorded (the CLI streams them).
  std::function<void(const nlohmann::json&)> listener;
  /// Debug log lines also go to stderr when true.
  bool logToStderr = false;
  /// Lines written every frame (frameDebugLog) reach the debug log only when true, so that by
  /// default they neither flood the trace nor stderr.
  bool frameLog = false;

 private:
  bool kept(const std::string& kind) const;
  const Engine& m_engine;
  bool m_keepAll;
  std::vector<std::string> m_keptKinds;
  std::vector<nlohmann::json> m_events;
};

/// The debug log: a trace event "log" and, when asked, stderr.
void debugLog(const std::string& line);
/// A debug log line written every frame: dropped unless the trace's frameLog is on.
void frameDebugLog(const std::string& line);

/// Opens web pages in the platform's browser; headless runs only record the address.
class Browser {
 public:
  Browser(Engine& engine, bool headless) : m_engine(engine), m_headless(headless) {}
  void openUrl(const std::string& url);
  const std::vector<std::string>& opened() const { return m_opened; }

 private:
  Engine& m_engine;
  bool m_headless;
  std::vector<std::string> m_opened;
};
