/*
 * Stamps events with the run's clock, hands them to the listener and stores the kinds being kept.
 * debugLog() and Browser::openUrl() both go through Trace::emit(), so log lines and opened pages
 * appear in one stream with the other events.
 */
#include "platform/trace.h"

#include <cstdio>

#include <SDL.h>

#include <cmath>

#include "platform/engine.h"

void Trace::emit(const std::string& kind, nlohmann::json fields) {
  nlohmann::json event = nlohmann::json::object();
  // The run's clock (it goes on while an ad holds the game), in milliseconds rounded, so the
  // trace reads the same on every machine.
  event["t"] = std::round(m_engine.runTime() * 1000.0) / 1000.0;
  event["event"] = kind;
  // Copied after the stamp, so a field called "t" or "event" would replace it.
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) event[k] = v;
  if (listener) listener(event);
  // Must come after the listener call, because the move empties `event`.
  if (kept(kind)) m_events.push_back(std::move(event));
}

bool Trace::kept(const std::string& kind) const {
  if (m_keepAll) return true;
  for (auto& k : m_keptKinds)
    if (k == kind) return true;
  return false;
}

// Searches the record only: an event not kept when emitted is missing here, even though the
// listener got it.
std::vector<nlohmann::json> Trace::eventsOf(const std::string& kind) const {
  std::vector<nlohmann::json> out;
  for (auto& e : m_events)
    if (e["event"] == kind) out.push_back(e);
  return out;
}

void debugLog(const std::string& line) {
  if (!Engine::hasCurrent()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  Trace& trace = Engine::current().trace();
  trace.emit("log", {{"line", line}});
  if (trace.logToStderr) std::fprintf(stderr, "%s\n", line.c_str());
}

void frameDebugLog(const std::string& line) {
  if (Engine::hasCurrent() && Engine::current().trace().frameLog) debugLog(line);
}

void Browser::openUrl(const std::string& url) {
  m_opened.push_back(url);
  m_engine.trace().emit("browser", {{"url", url}});
  if (!m_headless) SDL_OpenURL(url.c_str());
}
