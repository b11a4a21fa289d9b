/*
 * Builds the error text for a number outside its range, naming the bounds it broke; an empty
 * string means the number was accepted.
 */
#include "platform/field_range.h"

#include <cstdio>

namespace {
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

std::string NumberRange::describe() const {
  std::string s = "from " + number(min) + " to " + number(max);
  if (minMagnitude > 0) s += ", at least " + number(minMagnitude) + " away from 0";
  return s;
}

std::string rangeError(double value, const NumberRange& range) {
  if (range.contains(value)) return {};
  return "out of range (" + range.describe() + ")";
}
