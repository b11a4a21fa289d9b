#include "render_liquid.h"

#include <algorithm>
#include <cmath>

namespace {

/// Width of the soft edge, as a fraction of the threshold (field units).
constexpr float kEdgeSoftness = 0.18f;
/// How far down the body the deep colour reaches (it fades in from the top of the body).
constexpr float kDeepMix = 0.85f;
/// Where the glow starts, as a fraction of the threshold.
constexpr float kGlowStart = 0.12f;

float smoothstep(float e0, float e1, float x) {
  if (e1 <= e0) return x >= e1 ? 1.0f : 0.0f;
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void LiquidRasterizer::rasterize(const std::vector<LiquidDrop>& drops, const LiquidStyle& style,
                                 Rect clipPx, LiquidImage& out) {
  out.width = out.height = 0;
  out.pixels.clear();
  if (drops.empty()) return;
  bool glow = style.glow.a > 0;
  // The glow reaches further out than the body: the rectangle grows by the full radius.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& d : drops) {
    x0 = std::min(x0, d.screen.x - d.radiusPx);
    y0 = std::min(y0, d.screen.y - d.radiusPx);
    x1 = std::max(x1, d.screen.x + d.radiusPx);
    y1 = std::max(y1, d.screen.y + d.radiusPx);
  }
  x0 = std::max(x0, clipPx.x);
  y0 = std::max(y0, clipPx.y);
  x1 = std::min(x1, clipPx.x + clipPx.w);
  y1 = std::min(y1, clipPx.y + clipPx.h);
  if (x1 <= x0 || y1 <= y0) return;
  // Snap the grid to whole cells so a still body does not shimmer as its rectangle changes.
  x0 = std::floor(x0 / m_cell) * m_cell;
  y0 = std::floor(y0 / m_cell) * m_cell;
  int gw = static_cast<int>(std::ceil((x1 - x0) / m_cell)) + 1;
  int gh = static_cast<int>(std::ceil((y1 - y0) / m_cell)) + 1;
  m_field.assign(static_cast<size_t>(gw) * gh, 0.0f);

  for (auto& d : drops) {
    float cx = (d.screen.x - x0) / m_cell - 0.5f, cy = (d.screen.y - y0) / m_cell - 0.5f;
    float r = d.radiusPx / m_cell;
    if (r <= 0 || d.weight <= 0) continue;
    float inv = 1.0f / (r * r);
    int iy0 = std::max(0, static_cast<int>(std::ceil(cy - r)));
    int iy1 = std::min(gh - 1, static_cast<int>(std::floor(cy + r)));
    int ix0 = std::max(0, static_cast<int>(std::ceil(cx - r)));
    int ix1 = std::min(gw - 1, static_cast<int>(std::floor(cx + r)));
    for (int iy = iy0; iy <= iy1; ++iy) {
      float dy = iy - cy;
      float* row = &m_field[static_cast<size_t>(iy) * gw];
      for (int ix = ix0; ix <= ix1; ++ix) {
        float dx = ix - cx;
        float q = 1 - (dx * dx + dy * dy) * inv;
        if (q > 0) row[ix] += d.weight * q * q;
      }
    }
  }

  out.width = gw;
  out.height = gh;
  out.destPx = {x0, y0, gw * m_cell, gh * m_cell};
  out.pixels.resize(static_cast<size_t>(gw) * gh * 4);
  const float t = style.threshold;
  const float e = kEdgeSoftness * t;
  const Color clear = glow ? style.glow : style.rim;
  // Rows of the body blend from the surface colour to the deep one, so a pool reads as deep.
  float rowTop = gh, rowBottom = 0;
  for (int iy = 0; iy < gh; ++iy)
    for (int ix = 0; ix < gw; ++ix)
      if (m_field[static_cast<size_t>(iy) * gw + ix] > t) {
        rowTop = std::min(rowTop, static_cast<float>(iy));
        rowBottom = std::max(rowBottom, static_cast<float>(iy));
        break;
      }
  float rowSpan = std::max(1.0f, rowBottom - rowTop);
  for (size_t i = 0, n = m_field.size(); i < n; ++i) {
    float v = m_field[i];
    float rowDepth = std::clamp((static_cast<float>(i / gw) - rowTop) / rowSpan, 0.0f, 1.0f);
    uint8_t* px = &out.pixels[i * 4];
    Color c = clear;
    float a = 0;
    if (v > t - e) {
      float edge = smoothstep(t - e, t + e, v);
      float inner = smoothstep(0, 1, (v - t) / std::max(1e-4f, style.rimWidth));
      c = mix(style.rim, mix(style.body, style.deep, rowDepth * kDeepMix), inner);
      a = edge * c.a;
      if (glow) {
        float g = style.glow.a * (1 - edge);
        c = mix(style.glow, c, edge);
        a = a + g;
      }
    } else if (glow && v > t * kGlowStart) {
      a = style.glow.a * smoothstep(t * kGlowStart, t - e, v);
    }
    a *= style.opacity;
    px[0] = byte(c.r);
    px[1] = byte(c.g);
    px[2] = byte(c.b);
    px[3] = byte(a);
  }
}
