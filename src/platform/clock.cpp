/*
 * Gives UTC from the system or from a set start plus elapsed run time, and draws repeatable random
 * numbers.
 */
#include "platform/clock.h"

#include <chrono>

#include "platform/engine.h"

double Clock::utcNow() const {
  if (m_utcStart < 0) {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }
  // A start of 1000 set at run time 5 reads 1003 at run time 8.
  return m_utcStart + (m_engine.runTime() - m_setAtGameTime);
}

void Clock::setUtc(double secondsSinceEpoch) {
  m_utcStart = secondsSinceEpoch;
  m_setAtGameTime = m_engine.runTime();
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Our own mapping, so a run gives the same numbers with every standard library.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return minInclusive + static_cast<int>(m_gen() % span);
}

float Random::range(float min, float max) {
  // The top 53 bits scale to [0, 1); a unit of 0.5 turns 2 to 6 into 4.
  double unit = static_cast<double>(m_gen() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(min + (max - min) * unit);
}
