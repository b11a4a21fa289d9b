#include "platform/render/render_tiles.h"

#include <algorithm>
#include <cmath>

namespace {
/// Above this many tiles on one axis a size is taken for a mistake and drawn as one stretched tile.
constexpr int kMaxTilesPerAxis = 256;

int tilesAlong(float length, float tile) {
  if (tile <= 0 || length <= 0) return 1;
  // A tie between two counts (a 0.3 block of 0.2 tiles) takes the fewer, wider tiles.
  int n = static_cast<int>(std::lround(length / tile - 1e-3f));
  return n < 1 || n > kMaxTilesPerAxis ? 1 : n;
}
}  // namespace

std::vector<Rect> tileRects(const Rect& area, Vec2 tile) {
  if (area.w <= 0 || area.h <= 0) return {};
  if (tile.x <= 0 || tile.y <= 0) {
    float side = std::min(area.w, area.h);
    tile = {side, side};
  }
  const int columns = tilesAlong(area.w, tile.x), rows = tilesAlong(area.h, tile.y);
  const float w = area.w / static_cast<float>(columns), h = area.h / static_cast<float>(rows);
  std::vector<Rect> out;
  out.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      out.push_back({area.x + static_cast<float>(c) * w, area.y + static_cast<float>(r) * h, w, h});
  return out;
}
