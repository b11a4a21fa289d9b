// A 2D affine transform (rotation, scale, shear, translation) for drawing.
#pragma once
#include <cmath>

#include "platform/vec.h"

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 rotate(float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  /// Translation, then rotation, then scale applied to the point first (T · R · S).
  static Affine2 trs(Vec2 t, float degrees, Vec2 s) {
    return translate(t) * rotate(degrees) * scale(s);
  }

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The linear part only (directions).
  Vec2 applyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float determinant() const { return a * d - b * c; }
  /// Maps normals: the inverse transpose of the linear part, up to a positive factor.
  Vec2 applyNormal(Vec2 n) const {
    float det = determinant();
    Vec2 r{d * n.x - b * n.y, -c * n.x + a * n.y};
    return det < 0 ? r * -1.0f : r;
  }

  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
};
