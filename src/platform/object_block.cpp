/*
 * Turns a scene entry's JSON layout into a list of copy centres. blockPositions checks the keys
 * and shared settings first, then takes one of two paths: a grid is computed directly from its
 * origin, while a region goes through fillRegion, once for a given spacing or repeatedly with a
 * shrinking one. The reading helpers report problems as text, and an empty string means success
 * all the way up.
 */
#include "platform/object_block.h"

#include <cmath>

#include "platform/field_range.h"

namespace {

/// Slack for centres that land on a region's edge by rounding.
constexpr float kEdgeSlack = 1e-4f;
/// Each try of a count-only region shrinks the spacing by this factor.
constexpr float kSpacingShrink = 0.99f;

// The message leaves out the key, so callers put it in front. On failure `out` may already hold
// the earlier items.
std::string readNumbers(const nlohmann::json& j, float* out, size_t count) {
  if (!j.is_array() || j.size() != count) return "expected an array of " + std::to_string(count) + " numbers";
  for (size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) return "item " + std::to_string(i) + " is not a number";
    // Checked as a double, before narrowing to float can change the value.
    if (auto err = rangeError(j[i].get<double>(), ranges::world); !err.empty())
      return "item " + std::to_string(i) + " is " + err;
    out[i] = j[i].get<float>();
  }
  return {};
}

std::string readSpacing(const nlohmann::json& j, Vec2& out) {
  if (j.is_number()) {
    if (auto err = rangeError(j.get<double>(), ranges::world); !err.empty()) return "'spacing': " + err;
    out = {j.get<float>(), j.get<float>()};
  } else {
    float v[2];
    if (auto err = readNumbers(j, v, 2); !err.empty()) return "'spacing': expected a number or [dx, dy]";
    out = {v[0], v[1]};
  }
  // The negated comparison also rejects NaN. A zero step would pile copies on one spot until the
  // limit.
  if (!(out.x > 0) || !(out.y > 0)) return "'spacing': must be above 0";
  return {};
}

/// The centres of a region filled at a spacing; stops after `limit` copies.
std::vector<Vec2> fillRegion(const float r[4], Vec2 d, bool stagger, size_t limit) {
  std::vector<Vec2> out;
  for (int row = 0;; ++row) {
    // Multiplying by the row index, rather than adding d.y each time, keeps rounding errors from
    // building up.
    float y = r[1] + static_cast<float>(row) * d.y;
    if (y > r[3] + kEdgeSlack) break;
    // Region [0, 0, 1, 1] at spacing 0.5 gives rows of 3, 2 and 3 copies: the middle one starts at
    // 0.25 and ends at 0.75.
    float x0 = r[0] + (stagger && row % 2 == 1 ? d.x / 2 : 0);
    for (int col = 0;; ++col) {
      float x = x0 + static_cast<float>(col) * d.x;
      if (x > r[2] + kEdgeSlack) break;
      out.push_back({x, y});
      if (out.size() >= limit) return out;
    }
  }
  return out;
}

}  // namespace

// Use `out` only when the result is empty: some errors are found after it has been filled.
std::string blockPositions(const nlohmann::json& j, std::vector<Vec2>& out) {
  out.clear();
  if (!j.is_object()) return "expected an object {\"region\" or \"grid\", \"spacing\", \"count\", \"stagger\"}";
  for (auto& [key, value] : j.items())
    if (key != "region" && key != "grid" && key != "origin" && key != "spacing" && key != "count" &&
        key != "stagger")
      return "unknown key '" + key + "' (expected region, grid, origin, spacing, count or stagger)";
  bool stagger = true;
  if (auto it = j.find("stagger"); it != j.end()) {
    if (!it->is_boolean()) return "'stagger': expected a boolean";
    stagger = it->get<bool>();
  }
  Vec2 spacing{0, 0};
  const bool hasSpacing = j.contains("spacing");
  if (hasSpacing)
    if (auto err = readSpacing(j["spacing"], spacing); !err.empty()) return err;
  // Zero means no count was written, since accepted counts start at 1.
  size_t count = 0;
  if (auto it = j.find("count"); it != j.end()) {
    if (!it->is_number_integer() || it->get<long long>() < 1 ||
        it->get<long long>() > static_cast<long long>(kMaxBlockCopies))
      return "'count': expected a whole number from 1 to " + std::to_string(kMaxBlockCopies);
    count = static_cast<size_t>(it->get<long long>());
  }

  // Equal answers mean both keys are present or both are missing.
  if (j.contains("region") == j.contains("grid")) return "expected either 'region' or 'grid'";
  if (j.contains("grid")) {
    if (!j.contains("origin") || !hasSpacing) return "a grid needs 'origin' and 'spacing'";
    if (j.contains("count")) return "a grid's count is its columns times its rows: no 'count'";
    float origin[2];
    if (auto err = readNumbers(j["origin"], origin, 2); !err.empty()) return "'origin': " + err;
    const auto& g = j["grid"];
    if (!g.is_array() || g.size() != 2 || !g[0].is_number_integer() || !g[1].is_number_integer() ||
        g[0].get<long long>() < 1 || g[1].get<long long>() < 1)
      return "'grid': expected [columns, rows], whole numbers from 1";
    if (g[0].get<long long>() * g[1].get<long long>() > static_cast<long long>(kMaxBlockCopies))
      return "'grid': more than " + std::to_string(kMaxBlockCopies) + " copies";
    for (long long r = 0; r < g[1].get<long long>(); ++r)
      for (long long c = 0; c < g[0].get<long long>(); ++c)
        out.push_back({origin[0] + static_cast<float>(c) * spacing.x +
                           (stagger && r % 2 == 1 ? spacing.x / 2 : 0),
                       origin[1] + static_cast<float>(r) * spacing.y});
    return {};
  }

  if (j.contains("origin")) return "'origin' belongs to a grid; a region has its corners";
  float r[4];
  if (auto err = readNumbers(j["region"], r, 4); !err.empty()) return "'region': " + err + " [xmin, ymin, xmax, ymax]";
  if (r[2] < r[0] || r[3] < r[1]) return "'region': expected [xmin, ymin, xmax, ymax] with min ≤ max";
  if (hasSpacing) {
    // One copy past the maximum is enough to tell a full block from an overfull one. This total is
    // checked before `count` trims it.
    out = fillRegion(r, spacing, stagger, kMaxBlockCopies + 1);
    if (out.size() > kMaxBlockCopies) return "more than " + std::to_string(kMaxBlockCopies) + " copies";
    if (count > 0) {
      if (out.size() < count)
        return "the region holds " + std::to_string(out.size()) + " copies at this spacing, not " +
               std::to_string(count);
      out.resize(count);
    }
    return {};
  }
  if (count == 0) return "a region needs a 'spacing', a 'count' or both";
  // Shrinking could only find room for more copies inside the edge slack, practically on top of
  // each other.
  if (r[2] == r[0] && r[3] == r[1] && count > 1) return "a region of one point holds one copy";
  // The widest square spacing that holds the count: start at the region's size and shrink.
  float d = std::max({r[2] - r[0], r[3] - r[1], 1e-3f});
  while (true) {
    // For 4 staggered copies in [0, 0, 1, 1], d falls from 1 to about 0.662, where the second row
    // first holds two. Stopping at `count` can leave the upper rows short or empty.
    out = fillRegion(r, {d, d}, stagger, count);
    if (out.size() >= count) return {};
    d *= kSpacingShrink;
  }
}
