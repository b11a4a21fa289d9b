#include "platform/render/render_liquid.h"

#include <algorithm>
#include <cmath>

namespace {

/// Width of the soft edge, as a fraction of the threshold (field units).
constexpr float kEdgeSoftness = 0.3f;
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

  // The picture is made at full resolution: the coarse field is sampled bilinearly at every
  // pixel, so the edge is a smooth curve, and the picture is then copied without any scaling.
  const int width = std::max(0, static_cast<int>((gw - 1) * m_cell));
  const int height = std::max(0, static_cast<int>((gh - 1) * m_cell));
  out.width = width;
  out.height = height;
  out.destPx = {x0, y0, static_cast<float>(width), static_cast<float>(height)};
  out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  if (width == 0 || height == 0) return;
  const float t = style.threshold;
  const float e = kEdgeSoftness * t;
  const float lowest = glow ? t * kGlowStart : t - e;
  const float solidFrom = t + std::max(e, std::max(1e-4f, style.rimWidth));
  const Color clear = glow ? style.glow : style.rim;
  const uint8_t clearRgb[3] = {byte(clear.r), byte(clear.g), byte(clear.b)};
  // Rows of the body blend from the surface colour to the deep one, so a pool reads as deep.
  float rowTop = static_cast<float>(gh), rowBottom = 0;
  for (int iy = 0; iy < gh; ++iy)
    for (int ix = 0; ix < gw; ++ix)
      if (m_field[static_cast<size_t>(iy) * gw + ix] > t) {
        rowTop = std::min(rowTop, static_cast<float>(iy));
        rowBottom = std::max(rowBottom, static_cast<float>(iy));
        break;
      }
  rowTop *= m_cell;
  float rowSpan = std::max(1.0f, (rowBottom - rowTop / m_cell) * m_cell);
  // Where each pixel column falls between two grid columns.
  m_col.resize(static_cast<size_t>(width));
  m_colFrac.resize(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) {
    float g = (x + 0.5f) / m_cell - 0.5f;
    int i = std::clamp(static_cast<int>(std::floor(g)), 0, gw - 2);
    m_col[x] = i;
    m_colFrac[x] = std::clamp(g - i, 0.0f, 1.0f);
  }
  for (int y = 0; y < height; ++y) {
    float g = (y + 0.5f) / m_cell - 0.5f;
    int j = std::clamp(static_cast<int>(std::floor(g)), 0, gh - 2);
    float fy = std::clamp(g - j, 0.0f, 1.0f);
    const float* r0 = &m_field[static_cast<size_t>(j) * gw];
    const float* r1 = r0 + gw;
    float rowDepth = std::clamp((y - rowTop) / rowSpan, 0.0f, 1.0f);
    Color inside = mix(style.body, style.deep, rowDepth * kDeepMix);
    const uint8_t solid[4] = {byte(inside.r), byte(inside.g), byte(inside.b),
                              byte(inside.a * style.opacity)};
    uint8_t* px = &out.pixels[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x, px += 4) {
      int i = m_col[x];
      float fx = m_colFrac[x];
      float top = r0[i] + (r0[i + 1] - r0[i]) * fx;
      float bottom = r1[i] + (r1[i + 1] - r1[i]) * fx;
      float v = top + (bottom - top) * fy;
      if (v <= lowest) {
        px[0] = clearRgb[0], px[1] = clearRgb[1], px[2] = clearRgb[2];
        continue;
      }
      if (v >= solidFrom) {  // well inside: past the soft edge and the rim
        px[0] = solid[0], px[1] = solid[1], px[2] = solid[2], px[3] = solid[3];
        continue;
      }
      Color c = clear;
      float a = 0;
      if (v > t - e) {
        float edge = smoothstep(t - e, t + e, v);
        float inner = smoothstep(0, 1, (v - t) / std::max(1e-4f, style.rimWidth));
        c = mix(style.rim, inside, inner);
        a = edge * c.a;
        if (glow) {
          float gl = style.glow.a * (1 - edge);
          c = mix(style.glow, c, edge);
          a = a + gl;
        }
      } else {
        a = style.glow.a * smoothstep(t * kGlowStart, t - e, v);
      }
      a *= style.opacity;
      px[0] = byte(c.r);
      px[1] = byte(c.g);
      px[2] = byte(c.b);
      px[3] = byte(a);
    }
  }
}
