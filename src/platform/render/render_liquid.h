// The liquid pass: the particles of one material drawn as one smooth body.
//
// Each particle adds a smooth bump (1 − d²/R²)² to a density field sampled on a coarse grid (a
// few pixels per cell); the body is where the field passes the material's threshold. The field is
// sampled bilinearly at every pixel and coloured — a rim band just inside the edge, the body
// deepening from its top to its bottom, an optional glow outside — into a picture that is copied
// onto the screen unscaled. Only the rectangle around the particles is computed.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/render_art.h"
#include "platform/vec.h"

struct LiquidDrop {
  Vec2 screen;     ///< pixels
  float radiusPx;  ///< influence radius
  float weight = 1;
};

/// The coloured body of one material, one texel per pixel of `destPx`.
struct LiquidImage {
  int width = 0, height = 0;
  /// RGBA, 8 bits each, row by row (straight alpha).
  std::vector<uint8_t> pixels;
  /// Where the image goes on the screen, pixels.
  Rect destPx{0, 0, 0, 0};
  bool empty() const { return width == 0 || height == 0; }
};

class LiquidRasterizer {
 public:
  /// Pixels per grid cell (larger is cheaper and blurrier).
  explicit LiquidRasterizer(float cellPx = 3) : m_cell(cellPx) {}

  /// Builds the image of one body, clipped to `clipPx` (the camera viewport).
  void rasterize(const std::vector<LiquidDrop>& drops, const LiquidStyle& style, Rect clipPx,
                 LiquidImage& out);

 private:
  float m_cell;
  std::vector<float> m_field;
  std::vector<int> m_col;
  std::vector<float> m_colFrac;
};
