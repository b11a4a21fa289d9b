// The ranges of the numbers a scene or template may hold. Every field of the type tables has one:
// the default of its type (a number lies inside the world's bounds, a colour between 0 and 1),
// or one its table names where the default is not enough (a lifetime is not negative, a volume
// lies between 0 and 1). A value outside is one error line naming the file, the object, the field
// and the range, so nothing the physics or the renderer cannot hold ever reaches them.
#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/vec.h"

/// Farthest a position, a size or a speed may reach (world units, or canvas units for the UI:
/// levels span about ±20, canvases about ±1000).
constexpr double kWorldBound = 1e4;
/// The smallest and largest magnitude of an object's scale on x and y.
constexpr double kMinScale = 1e-3;
constexpr double kMaxScale = 1e3;
/// Largest whole number a field takes unless its table says otherwise.
constexpr double kMaxInteger = 1e6;
/// Most items an array field may hold.
constexpr size_t kMaxFieldItems = 10000;

struct NumberRange {
  double min = -kWorldBound;
  double max = kWorldBound;
  /// Magnitudes below this are refused too (zero included): scales.
  double minMagnitude = 0;

  bool contains(double v) const {
    return std::isfinite(v) && v >= min && v <= max && (minMagnitude <= 0 || std::fabs(v) >= minMagnitude);
  }
  /// "from 0 to 1", "from -1000 to 1000, at least 0.001 from 0".
  std::string describe() const;
};

namespace ranges {
/// Positions, sizes, offsets, speeds: the default of every number.
inline constexpr NumberRange world{};
/// Counts, lifetimes, timings, radii, masses, damping: not negative.
inline constexpr NumberRange nonNegative{0, kWorldBound};
/// Colours, volumes, fractions.
inline constexpr NumberRange unit{0, 1};
/// Scales on x and y: never zero, never huge.
inline constexpr NumberRange scale{-kMaxScale, kMaxScale, kMinScale};
/// Whole numbers by default (sorting orders, levels).
inline constexpr NumberRange integers{-kMaxInteger, kMaxInteger};
/// How many of a thing a field may ask for at once (particles, a burst).
inline constexpr NumberRange count{0, static_cast<double>(kMaxFieldItems)};
/// Sizes that divide: above zero.
inline constexpr NumberRange positive{0, kWorldBound, 1e-3};
}  // namespace ranges

/// Fields of these types hold numbers, and so have a range.
template <class T>
constexpr bool kHasNumbers = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, Vec2> ||
                             std::is_same_v<T, Vec3> || std::is_same_v<T, Rect> || std::is_same_v<T, Color>;

/// The range a field of type T has unless its table names one.
template <class T>
constexpr NumberRange defaultRange() {
  if constexpr (std::is_integral_v<T>) return ranges::integers;
  else if constexpr (std::is_same_v<T, Color>) return ranges::unit;
  else return ranges::world;
}

/// Empty when every number of `value` lies in `range`, else what is wrong ("out of range: …").
std::string rangeError(double value, const NumberRange& range);

template <class T>
std::string checkRange(const T& value, const NumberRange& range) {
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    return rangeError(static_cast<double>(value), range);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    for (float v : {value.x, value.y})
      if (auto e = rangeError(v, range); !e.empty()) return e;
    return {};
  } else if constexpr (std::is_same_v<T, Vec3>) {
    for (float v : {value.x, value.y, value.z})
      if (auto e = rangeError(v, range); !e.empty()) return e;
    return {};
  } else if constexpr (std::is_same_v<T, Rect>) {
    for (float v : {value.x, value.y, value.w, value.h})
      if (auto e = rangeError(v, range); !e.empty()) return e;
    return {};
  } else if constexpr (std::is_same_v<T, Color>) {
    for (float v : {value.r, value.g, value.b, value.a})
      if (auto e = rangeError(v, range); !e.empty()) return e;
    return {};
  } else {
    return {};  // no numbers (strings, references, names)
  }
}

template <class T>
std::string checkRange(const std::vector<T>& values, const NumberRange& range) {
  for (size_t i = 0; i < values.size(); ++i)
    if (auto e = checkRange(values[i], range); !e.empty()) return "item " + std::to_string(i) + ": " + e;
  return {};
}

/// True when a JSON number fits a field of arithmetic type T at all (2147483648 does not fit an
/// int, 1e39 does not fit a float); the range check comes after.
template <class T, class Json>
bool fitsIn(const Json& j) {
  if constexpr (std::is_integral_v<T>) {
    if (j.is_number_unsigned()) return j.template get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
    long long v = j.template get<long long>();
    return v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
           (v < 0 || static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(std::numeric_limits<T>::max()));
  } else {
    double v = j.template get<double>();
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<T>::max());
  }
}

/// The range error of the first number in a JSON value (a number, or arrays of them) that lies
/// outside `range`; empty when there is none. Used when a value could not even be read, so that
/// 1e39 in a float field still names the field's range.
template <class Json>
std::string jsonRangeError(const Json& j, const NumberRange& range) {
  if (j.is_number()) return rangeError(j.template get<double>(), range);
  if (j.is_array())
    for (const auto& item : j)
      if (auto err = jsonRangeError(item, range); !err.empty()) return err;
  return {};
}
