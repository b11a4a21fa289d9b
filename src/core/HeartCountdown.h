// The heart countdown: the persistent record "start_count_time" and the rules that start, read,
// show and clear it. The fail panel, the out-of-hearts screen, the menu's start button and every
// level's bootstrap share these rules.
#pragma once
#include <cstdint>
#include <string>

class HeartCountdown {
 public:
  /// Persistent string: the countdown's start, decimal whole seconds since 1970-01-01 00:00 UTC;
  /// the empty string means no countdown runs.
  static constexpr const char* kRecordKey = "start_count_time";

  /// Now on the game's UTC clock, in whole seconds (fraction dropped).
  static int64_t nowSeconds();

  /// True while a countdown is recorded (running or run out).
  static bool isRecorded();
  /// Writes now to the record and saves.
  static void start();
  /// Writes the empty record and saves.
  static void clear();

  /// Seconds left: start − now + TIME_COUNT_DOWN; run out when ≤ 0. Call only while recorded.
  ///
  /// The record comes from a file the player's device keeps, so it is read defensively:
  ///  - a record that is not a whole decimal number (hand-edited, truncated) counts as run out,
  ///    so the next check clears it and refills once — the player is never locked out by it;
  ///  - a start later than now means the device clock was set back; the countdown restarts from
  ///    now (the record is rewritten), so the wait is never longer than one full countdown.
  static int64_t remaining();

  /// "hh:mm:ss" of the day part of `seconds` (299 reads 00:04:59; whole days are not shown).
  static std::string format(int64_t seconds);

  /// Hearts = min(hearts + n, 3) (from 0 when the stored count is below 0), written through the
  /// progress store. Returns the hearts stored.
  static int refill(int n);

  /// Parses a record; false when it is not a whole decimal number that fits 64 bits.
  static bool parseRecord(const std::string& text, int64_t& out);
};
