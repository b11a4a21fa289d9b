// Stretching a sprite to a size while keeping its edges (rounded ends, outlines) unstretched.
#pragma once
#include <algorithm>

#include "platform/vec.h"

/// Maps a sprite's bounds onto a rectangle, keeping `margin` (sprite units) at each edge at the
/// scale `k` and stretching the middle: rounded corners and outlines keep their shape.
struct SliceMap {
  Rect from, to;
  float margin = 0, k = 1;
  float axis(float v, float lo, float size, float dlo, float dsize) const {
    float m = std::min({margin, size / 2});
    float kk = m > 0 ? std::min(k, dsize / (2 * m)) : k;
    if (m <= 0) return dlo + (v - lo) / size * dsize;
    float hi = lo + size, dhi = dlo + dsize;
    if (v <= lo + m) return dlo + (v - lo) * kk;
    if (v >= hi - m) return dhi - (hi - v) * kk;
    float a = dlo + m * kk, z = dhi - m * kk;
    return a + (v - lo - m) / std::max(1e-6f, size - 2 * m) * (z - a);
  }
  Vec2 apply(Vec2 p) const {
    return {axis(p.x, from.x, from.w, to.x, to.w), axis(p.y, from.y, from.h, to.y, to.h)};
  }
};

