// The UTC clock and the random source, both injectable so runs are reproducible.
#pragma once
#include <cstdint>
#include <random>

class Engine;

/// Seconds since the Unix epoch. A fixed start advances with the run's clock (which an ad holding
/// the game does not stop, as a device clock would not); otherwise the system clock.
class Clock {
 public:
  /// `utcStart` < 0: the system clock.
  Clock(const Engine& engine, double utcStart) : m_engine(engine), m_utcStart(utcStart) {}
  double utcNow() const;
  /// Moves the injected clock (tests: an app closed for a while, a clock set backwards).
  void setUtc(double secondsSinceEpoch);
  bool injected() const { return m_utcStart >= 0; }

 private:
  const Engine& m_engine;
  double m_utcStart;
  double m_setAtGameTime = 0;  // run time at which the UTC start was set
};

class Random {
 public:
  explicit Random(uint64_t seed) : m_gen(seed) {}
  /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// A float in [min, max].
  float range(float min, float max);
  void reseed(uint64_t seed) { m_gen.seed(seed); }

 private:
  std::mt19937_64 m_gen;
};
