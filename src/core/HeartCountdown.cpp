#include "core/HeartCountdown.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/GameManagerTarvex.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/trace.h"

namespace {
/// Hearts are capped at three.
constexpr int kMaxHearts = 3;

Store& store() { return Engine::current().store(); }
}  // namespace

int64_t HeartCountdown::nowSeconds() {
  double now = Engine::current().clock().utcNow();
  // Keep a wild clock inside 64 bits: the arithmetic on the record must never overflow.
  constexpr double kLimit = 4.0e18;
  if (!std::isfinite(now)) return 0;
  now = std::clamp(now, -kLimit, kLimit);
  return static_cast<int64_t>(std::trunc(now));
}

bool HeartCountdown::isRecorded() { return !store().getString(kRecordKey, "").empty(); }

void HeartCountdown::start() {
  store().setString(kRecordKey, std::to_string(nowSeconds()));
  store().save();
}

void HeartCountdown::clear() {
  store().setString(kRecordKey, "");
  store().save();
}

bool HeartCountdown::parseRecord(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end;
}

int64_t HeartCountdown::remaining() {
  const int64_t length = GameManagerTarvex::TIME_COUNT_DOWN;
  const std::string record = store().getString(kRecordKey, "");
  int64_t startedAt = 0;
  if (!parseRecord(record, startedAt)) {
    debugLog("heart countdown: unreadable record \"" + record + "\", counted as run out");
    return 0;
  }
  const int64_t now = nowSeconds();
  if (startedAt > now) {
    // The clock went back past the start: count a full countdown from now instead of from a
    // moment that may lie years ahead.
    debugLog("heart countdown: start lies ahead of the clock, restarted from now");
    store().setString(kRecordKey, std::to_string(now));
    store().save();
    return length;
  }
  // A start long past (or a huge negative one) has simply run out; answering early also keeps
  // the subtraction below inside 64 bits.
  if (startedAt <= now - length) return 0;
  return startedAt - now + length;
}

std::string HeartCountdown::format(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const int64_t dayPart = seconds % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(dayPart / 3600),
                static_cast<int>(dayPart / 60 % 60), static_cast<int>(dayPart % 60));
  return buf;
}

int HeartCountdown::refill(int n) {
  // A count below zero (a damaged store) refills from zero: "+3 hearts" gives three.
  const int hearts = std::max(GameManagerTarvex::getNumberLife(), 0);
  GameManagerTarvex::saveNumberLIFE(std::min(hearts + n, kMaxHearts));
  return GameManagerTarvex::getNumberLife();
}
