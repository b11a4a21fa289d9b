/*
 * Turns the JSON description of a sprite into one triangle mesh. Each shape is read and checked,
 * turned into closed contours, and every contour is triangulated and given a fringe for soft
 * edges. Mistakes are collected in a list shared by all the readers, so one pass reports many of
 * them, and a sprite comes back only if the list did not grow. Contours are counter-clockwise by
 * the time offsets are computed, since that decides which side is outward. Triangles are appended
 * in drawing order, outline before fill and earlier shapes before later ones.
 */
#include "platform/render/render_art.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/json_read.h"

using nlohmann::json;

namespace {

constexpr float kPi = 3.14159265358979f;
/// Default outline width, world units: thin enough for 0.12-unit particles, visible on a player.
constexpr float kDefaultOutline = 0.04f;
/// How far a vertex of the fringe moves relative to its contour (see ArtVertex::extrude).
constexpr float kFringeHalf = 0.5f;
/// Longest mitre at a sharp corner, in units of the offset.
constexpr float kMiterLimit = 2.0f;

// A vector too short to have a direction becomes exactly zero, which capsuleContour tests for.
Vec2 normalized(Vec2 v) {
  float l = v.length();
  return l > 1e-9f ? v * (1.0f / l) : Vec2{0, 0};
}
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Positive when `b` lies counter-clockwise of `a`; the winding, convexity and ear tests all rest
// on this sign.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// Number of segments for an arc of this radius and angle: smooth at the zooms the game uses.
int arcSegments(float radius, float angle) {
  // The count follows arc length, between a floor of 16 per full turn (at least 3) and a ceiling
  // of 96. For a full circle, radius 0.1 gives 29 segments, radius 0.02 is raised from 6 to 16,
  // and radius 0.5 is cut from 142 to 96.
  int n = static_cast<int>(std::ceil(std::fabs(radius) * angle * 45.0f));
  int lo = std::max(3, static_cast<int>(angle / (2 * kPi) * 16));
  return std::clamp(n, lo, 96);
}

/// Mitred outward offset of each vertex of a counter-clockwise contour, in units of the offset.
std::vector<Vec2> vertexMiters(const std::vector<Vec2>& c) {
  size_t n = c.size();
  std::vector<Vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = c[(i + n - 1) % n], cur = c[i], next = c[(i + 1) % n];
    Vec2 e0 = normalized(cur - prev), e1 = normalized(next - cur);
    // The right-hand side of an edge is outward on a counter-clockwise contour; on a clockwise one
    // every offset would point inward.
    Vec2 n0{e0.y, -e0.x}, n1{e1.y, -e1.x};
    Vec2 sum = n0 + n1;
    // Dividing the sum of the normals by 1 + dot makes the offset reach exactly 1 along both of
    // them. At a right angle with normals (0, -1) and (1, 0) the result is (1, -1), of length
    // 1.41. When the edge doubles back the divisor nears 0, so one normal is used alone.
    float denom = 1 + dot(n0, n1);
    Vec2 m = denom > 1e-4f ? sum * (1.0f / denom) : n0;
    float len = m.length();
    // The length is 1 / cos(half the turn), so this cuts in at corners sharper than 60 degrees,
    // which would otherwise grow long spikes.
    if (len > kMiterLimit) m = m * (kMiterLimit / len);
    out[i] = m;
  }
  return out;
}

/// Removes points that repeat their neighbour (they would make zero-length edges).
std::vector<Vec2> cleaned(const std::vector<Vec2>& in) {
  // The end is compared with the start as well, so a polygon whose last point repeats its first
  // loses the extra point.
  std::vector<Vec2> out;
  for (auto p : in)
    if (out.empty() || distance(out.back(), p) > 1e-6f) out.push_back(p);
  while (out.size() > 1 && distance(out.front(), out.back()) <= 1e-6f) out.pop_back();
  return out;
}

// ---- reading with messages --------------------------------------------------------------------

struct Reader {
  const Palette& palette;
  std::string label;
  // The caller's list. Code that needs to know whether reading went well compares its size before
  // and after, since not every return value is checked.
  std::vector<std::string>& errors;

  void fail(const std::string& field, const std::string& what) {
    errors.push_back(label + ": " + field + ": " + what);
  }
  bool number(const json& o, const std::string& key, const std::string& path, float& out,
              bool required) {
    // `out` changes only on success, so the value the caller put there beforehand acts as the
    // default. A missing optional field returns false without a message.
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) fail(path + key, "missing (expected a number)");
      return false;
    }
    if (!it->is_number()) {
      fail(path + key, "expected a number");
      return false;
    }
    out = it->get<float>();
    return true;
  }
  bool point(const json& v, const std::string& field, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      fail(field, "expected [x, y]");
      return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
  bool point(const json& o, const std::string& key, const std::string& path, Vec2& out,
             bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) fail(path + key, "missing (expected [x, y])");
      return false;
    }
    return point(*it, path + key, out);
  }
  bool color(const json& v, const std::string& field, Color& out) {
    if (!v.is_string()) {
      fail(field, "expected a palette colour name or \"#rrggbb\"");
      return false;
    }
    if (!palette.resolve(v.get<std::string>(), out)) {
      fail(field, "unknown colour '" + v.get<std::string>() + "' (not in the palette)");
      return false;
    }
    return true;
  }
  // Catches misspelt optional fields, which would otherwise fall back to their defaults unnoticed.
  // `path` is put directly before the key, so it must end with its own dot.
  void onlyKnown(const json& o, const std::set<std::string>& known, const std::string& path) {
    for (auto& [k, v] : o.items())
      if (!known.count(k)) fail(path + k, "unknown field");
  }
};

// A plain colour has `a` equal to `b`. `from` and `to` count only when explicitEnds is set;
// otherwise appendFill derives them from the contour.
struct Paint {
  Color a{1, 1, 1, 1}, b{1, 1, 1, 1};
  bool gradient = false;
  bool explicitEnds = false;
  Vec2 from{}, to{};
};

bool readPaint(Reader& r, const json& v, const std::string& field, Paint& out) {
  // The comma expression copies the colour to the second end once it has been read, so a plain
  // paint is the same at both ends.
  if (v.is_string()) return r.color(v, field, out.a) && ((out.b = out.a), true);
  if (!v.is_object()) {
    r.fail(field, "expected a colour or {\"linear\": [from, to]}");
    return false;
  }
  r.onlyKnown(v, {"linear", "from", "to"}, field + ".");
  auto it = v.find("linear");
  if (it == v.end() || !it->is_array() || it->size() != 2) {
    r.fail(field + ".linear", "expected [colour, colour]");
    return false;
  }
  // Both colours are read, so a gradient with two bad ends reports both.
  bool fromOk = r.color((*it)[0], field + ".linear[0]", out.a);
  bool toOk = r.color((*it)[1], field + ".linear[1]", out.b);
  bool ok = fromOk && toOk;
  out.gradient = true;
  bool hasFrom = r.point(v, "from", field + ".", out.from, false);
  bool hasTo = r.point(v, "to", field + ".", out.to, false);
  if (hasFrom != hasTo) r.fail(field, "give both \"from\" and \"to\", or neither");
  out.explicitEnds = hasFrom && hasTo;
  // Only the two colours decide the result; other mistakes reach readShape through the error
  // count.
  return ok;
}

// ---- contours of each shape kind --------------------------------------------------------------

std::vector<Vec2> ellipseContour(Vec2 c, Vec2 radii, float rotationDeg) {
  // The larger radius sets the number of segments, so the long side of a flat ellipse stays
  // smooth.
  float rmax = std::max(radii.x, radii.y);
  int n = arcSegments(rmax, 2 * kPi);
  float cr = std::cos(rotationDeg * kPi / 180), sr = std::sin(rotationDeg * kPi / 180);
  std::vector<Vec2> out;
  out.reserve(n);
  // Stops one step short of the full turn, because contours close by themselves and must not
  // repeat their first point.
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * i / n;
    Vec2 p{radii.x * std::cos(a), radii.y * std::sin(a)};
    out.push_back({c.x + p.x * cr - p.y * sr, c.y + p.x * sr + p.y * cr});
  }
  return out;
}

std::vector<Vec2> roundRectContour(Vec2 c, Vec2 size, float radius, float rotationDeg) {
  float hw = size.x / 2, hh = size.y / 2;
  // Arcs may not be larger than half the shorter side: a 2 by 1 rectangle with radius 0.8 gets
  // 0.5.
  radius = std::clamp(radius, 0.0f, std::min(hw, hh));
  std::vector<Vec2> local;
  // Centres of the corner arcs, counter-clockwise from the top right, so arc k starts at k times
  // 90 degrees. With radius 0 they are the corners themselves.
  const Vec2 corners[4] = {{hw - radius, hh - radius}, {-hw + radius, hh - radius},
                           {-hw + radius, -hh + radius}, {hw - radius, -hh + radius}};
  int seg = radius > 0 ? arcSegments(radius, kPi / 2) : 0;
  for (int k = 0; k < 4; ++k) {
    float a0 = k * kPi / 2;
    if (seg == 0) {
      local.push_back(corners[k]);
      continue;
    }
    for (int i = 0; i <= seg; ++i) {
      float a = a0 + (kPi / 2) * i / seg;
      local.push_back(corners[k] + Vec2{radius * std::cos(a), radius * std::sin(a)});
    }
  }
  float cr = std::cos(rotationDeg * kPi / 180), sr = std::sin(rotationDeg * kPi / 180);
  for (auto& p : local) p = {c.x + p.x * cr - p.y * sr, c.y + p.x * sr + p.y * cr};
  // At the largest radius neighbouring arcs meet in the same point, and these repeats have to go.
  return cleaned(local);
}

/// A stadium around the segment a-b (a line segment with round caps).
std::vector<Vec2> capsuleContour(Vec2 a, Vec2 b, float halfWidth) {
  Vec2 d = normalized(b - a);
  // Two equal points have no direction, so the segment becomes a dot with the line's width.
  if (d.length() == 0) return ellipseContour(a, {halfWidth, halfWidth}, 0);
  float base = std::atan2(d.y, d.x);
  int seg = arcSegments(halfWidth, kPi);
  std::vector<Vec2> out;
  for (int i = 0; i <= seg; ++i) {  // cap around b, from its right side to its left
    float ang = base - kPi / 2 + kPi * i / seg;
    out.push_back(b + Vec2{std::cos(ang), std::sin(ang)} * halfWidth);
  }
  for (int i = 0; i <= seg; ++i) {  // cap around a
    float ang = base + kPi / 2 + kPi * i / seg;
    out.push_back(a + Vec2{std::cos(ang), std::sin(ang)} * halfWidth);
  }
  return cleaned(out);
}

// Holds the fields of every shape kind; `type` decides which of them readShape fills and
// contoursOf uses.
struct Shape {
  std::string type;
  Vec2 center{};
  Vec2 radii{};
  Vec2 size{};
  float radius = 0, rotation = 0, width = 0.05f;
  std::vector<Vec2> points;
};

/// The contours of a shape grown outward by `grow` (0 for the fill, the outline width for its ring).
std::vector<std::vector<Vec2>> contoursOf(const Shape& s, float grow) {
  if (s.type == "circle") return {ellipseContour(s.center, {s.radius + grow, s.radius + grow}, 0)};
  if (s.type == "ellipse")
    return {ellipseContour(s.center, {s.radii.x + grow, s.radii.y + grow}, s.rotation)};
  // Growing the radius with the size keeps the ring equally wide around rounded corners, while a
  // sharp rectangle keeps its sharp corners.
  if (s.type == "rect")
    return {roundRectContour(s.center, {s.size.x + 2 * grow, s.size.y + 2 * grow},
                             s.radius > 0 ? s.radius + grow : 0, s.rotation)};
  if (s.type == "line") {
    std::vector<std::vector<Vec2>> out;
    // One capsule per segment, so three points give two contours; their round caps overlap at the
    // shared point and form the joint.
    for (size_t i = 0; i + 1 < s.points.size(); ++i)
      out.push_back(capsuleContour(s.points[i], s.points[i + 1], s.width / 2 + grow));
    return out;
  }
  // polygon
  auto pts = cleaned(s.points);
  // Points from a file may run either way round; inflate needs them counter-clockwise to grow
  // outward.
  if (art::signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
  return {grow > 0 ? art::inflate(pts, grow) : pts};
}

void appendFill(ArtMesh& mesh, const std::vector<Vec2>& contour, const Paint& p) {
  Vec2 from = p.from, to = p.to;
  if (p.gradient && !p.explicitEnds) {  // top to bottom of the shape
    float top = -1e9f, bottom = 1e9f, cx = 0;
    // Both ends get the same x, so the colour depends on height alone.
    for (auto q : contour) top = std::max(top, q.y), bottom = std::min(bottom, q.y), cx += q.x;
    cx /= static_cast<float>(contour.size());
    from = {cx, top};
    to = {cx, bottom};
  }
  art::appendContour(mesh, contour, p.a, p.b, from, to, p.gradient);
}

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

bool readShape(Reader& r, const json& o, const std::string& path, float defaultOutline,
               ArtMesh& mesh) {
  if (!o.is_object()) {
    r.fail(path, "expected a shape object");
    return false;
  }
  auto typeIt = o.find("type");
  if (typeIt == o.end() || !typeIt->is_string()) {
    r.fail(path + ".type", "missing (circle, ellipse, rect, polygon or line)");
    return false;
  }
  Shape s;
  s.type = typeIt->get<std::string>();
  // Fields every kind accepts; each branch below adds its own, and the complete set is then used
  // to reject unknown ones.
  const std::set<std::string> common = {"type", "fill", "outline", "outlineWidth", "alpha"};
  std::set<std::string> known = common;
  size_t before = r.errors.size();
  std::string p = path + ".";
  if (s.type == "circle") {
    known.insert({"center", "radius"});
    r.point(o, "center", p, s.center, false);
    r.number(o, "radius", p, s.radius, true);
    if (s.radius <= 0) r.fail(p + "radius", "must be above 0");
  } else if (s.type == "ellipse") {
    known.insert({"center", "radii", "rotation"});
    r.point(o, "center", p, s.center, false);
    r.point(o, "radii", p, s.radii, true);
    r.number(o, "rotation", p, s.rotation, false);
    if (s.radii.x <= 0 || s.radii.y <= 0) r.fail(p + "radii", "must be above 0");
  } else if (s.type == "rect") {
    known.insert({"center", "size", "radius", "rotation"});
    r.point(o, "center", p, s.center, false);
    r.point(o, "size", p, s.size, true);
    r.number(o, "radius", p, s.radius, false);
    r.number(o, "rotation", p, s.rotation, false);
    if (s.size.x <= 0 || s.size.y <= 0) r.fail(p + "size", "must be above 0");
  } else if (s.type == "polygon" || s.type == "line") {
    known.insert("points");
    if (s.type == "line") known.insert("width");
    auto it = o.find("points");
    if (it == o.end() || !it->is_array()) {
      r.fail(p + "points", "missing (expected [[x, y], ...])");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        Vec2 q;
        if (r.point((*it)[i], p + "points[" + std::to_string(i) + "]", q)) s.points.push_back(q);
      }
      size_t need = s.type == "line" ? 2 : 3;
      if (s.points.size() < need)
        r.fail(p + "points", "needs at least " + std::to_string(need) + " points");
    }
    if (s.type == "line") {
      r.number(o, "width", p, s.width, false);
      if (s.width <= 0) r.fail(p + "width", "must be above 0");
    }
  } else {
    r.fail(p + "type", "unknown shape type '" + s.type + "' (circle, ellipse, rect, polygon, line)");
    // Returns at once, because without a known kind there is no set of fields to check the rest
    // against.
    return false;
  }
  r.onlyKnown(o, known, p);

  Paint fill;
  if (auto it = o.find("fill"); it != o.end()) readPaint(r, *it, p + "fill", fill);
  else r.fail(p + "fill", "missing (expected a colour)");
  float alpha = 1;
  r.number(o, "alpha", p, alpha, false);
  Color outline{0, 0, 0, 0};
  bool hasOutline = false;
  float outlineWidth = defaultOutline;
  if (auto it = o.find("outline"); it != o.end()) {
    // true takes the palette's colour named "outline", false draws none, and a string chooses a
    // colour.
    if (it->is_boolean()) {
      hasOutline = it->get<bool>();
      if (hasOutline && !r.palette.resolve("outline", outline))
        r.fail(p + "outline", "the palette has no colour named 'outline'");
    } else {
      hasOutline = r.color(*it, p + "outline", outline);
    }
  }
  r.number(o, "outlineWidth", p, outlineWidth, false);
  // Nothing has been added to the mesh up to here, so a bad shape leaves it as it was, and
  // parseSprite can go on to report mistakes in the next shapes.
  if (r.errors.size() != before) return false;

  // The shape's alpha multiplies the colour's own: 0.5 on a colour with alpha 0.5 gives 0.25.
  fill.a = withAlpha(fill.a, alpha);
  fill.b = withAlpha(fill.b, alpha);
  if (hasOutline && outlineWidth > 0) {
    Paint ring;
    ring.a = ring.b = withAlpha(outline, alpha);
    // The outline is a larger filled copy that the fill then covers, not a hollow ring. All grown
    // contours go in before the first fill, so the joints of a line show no outline across them.
    for (auto& c : contoursOf(s, outlineWidth)) appendFill(mesh, c, ring);
  }
  for (auto& c : contoursOf(s, 0)) appendFill(mesh, c, fill);
  return true;
}

void readLiquid(Reader& r, const json& o, LiquidStyle& out) {
  if (!o.is_object()) {
    r.fail("liquid", "expected an object");
    return;
  }
  r.onlyKnown(o, {"body", "deep", "rim", "glow", "radius", "threshold", "rimWidth", "opacity"},
              "liquid.");
  bool hasDeep = false;
  if (auto it = o.find("body"); it != o.end()) r.color(*it, "liquid.body", out.body);
  else r.fail("liquid.body", "missing (expected a colour)");
  // The deep and rim colours start as the body colour, so this has to come after the body is read
  // and before their own fields.
  out.deep = out.body;
  out.rim = out.body;
  if (auto it = o.find("deep"); it != o.end()) hasDeep = r.color(*it, "liquid.deep", out.deep);
  if (!hasDeep) out.deep = out.body;
  if (auto it = o.find("rim"); it != o.end()) r.color(*it, "liquid.rim", out.rim);
  if (auto it = o.find("glow"); it != o.end()) r.color(*it, "liquid.glow", out.glow);
  // Absent numbers keep the defaults of LiquidStyle, and the range checks below apply to whichever
  // value results.
  r.number(o, "radius", "liquid.", out.radius, false);
  r.number(o, "threshold", "liquid.", out.threshold, false);
  r.number(o, "rimWidth", "liquid.", out.rimWidth, false);
  r.number(o, "opacity", "liquid.", out.opacity, false);
  if (out.radius <= 0) r.fail("liquid.radius", "must be above 0");
  if (out.threshold <= 0 || out.threshold >= 1) r.fail("liquid.threshold", "must be between 0 and 1");
}

}  // namespace


// ---- tessellation -----------------------------------------------------------------------------

namespace art {

// Sums the cross products of neighbouring points, the last one paired with the first. The unit
// square run counter-clockwise gives (0 + 1 + 1 + 0) / 2 = 1, and clockwise -1.
float signedArea(const std::vector<Vec2>& pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) a += cross(pts[i], pts[(i + 1) % n]);
  return a / 2;
}

// A contour that turns both left and right is not convex. Turns within 1e-9 count as straight, and
// the winding does not matter.
bool isConvex(const std::vector<Vec2>& pts) {
  size_t n = pts.size();
  bool pos = false, neg = false;
  for (size_t i = 0; i < n; ++i) {
    float c = cross(pts[(i + 1) % n] - pts[i], pts[(i + 2) % n] - pts[(i + 1) % n]);
    if (c > 1e-9f) pos = true;
    if (c < -1e-9f) neg = true;
  }
  return !(pos && neg);
}

std::vector<int> stripTriangulate(size_t n) {
  // Zig-zag between the two ends of the contour: every triangle is a thin band across the shape,
  // which keeps the area a software rasteriser touches close to the shape's own.
  std::vector<int> out;
  // Five points give (0, 1, 4), (1, 3, 4) and (1, 2, 3): n - 2 triangles, each wound like the
  // contour. They cut straight across the shape, so the contour must be convex.
  if (n < 3) return out;
  int i = 0, j = static_cast<int>(n) - 1;
  bool front = true;
  while (j - i >= 2) {
    if (front) {
      out.insert(out.end(), {i, i + 1, j});
      ++i;
    } else {
      out.insert(out.end(), {i, j - 1, j});
      --j;
    }
    front = !front;
  }
  return out;
}

// Cuts off one ear at a time, an ear being an outward corner whose triangle holds no other
// remaining point. It handles concave outlines, for which stripTriangulate does not work.
std::vector<int> triangulate(const std::vector<Vec2>& points) {
  std::vector<int> out;
  size_t n = points.size();
  if (n < 3) return out;
  std::vector<int> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = static_cast<int>(i);
  // The index list is reversed, not the points, so the result still refers to the caller's order.
  if (signedArea(points) < 0) std::reverse(idx.begin(), idx.end());

  // Points on the border count as inside, so a corner touched by another vertex is not cut.
  auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
  };
  size_t guard = 0;
  while (idx.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t m = idx.size();
      int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
      Vec2 a = points[ia], b = points[ib], c = points[ic];
      if (cross(b - a, c - b) <= 1e-12f) continue;  // reflex or flat corner: not an ear
      bool empty = true;
      for (int j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (inside(points[j], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      // The scan starts over, since removing a corner changes its neighbours and shifts the
      // indices.
      break;
    }
    if (!clipped) break;  // degenerate input: finish with a fan below
  }
  // Normally three indices are left and this adds the last triangle; a six-point L gets three ears
  // and this one.
  for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
  return out;
}

// Stored as x, y, width and height of the contour positions; the fringe offsets in `extrude` are
// not included.
void computeBounds(ArtMesh& mesh) {
  if (mesh.vertices.empty()) {
    mesh.bounds = {0, 0, 0, 0};
    return;
  }
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& v : mesh.vertices) {
    x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
    x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
  }
  mesh.bounds = {x0, y0, x1 - x0, y1 - y0};
}

// Expects a cleaned, counter-clockwise contour. Growing the unit square by 0.1 moves its corner
// (1, 0) to (1.1, -0.1), so each side moves out by the full distance.
std::vector<Vec2> inflate(const std::vector<Vec2>& contour, float d) {
  auto miters = vertexMiters(contour);
  std::vector<Vec2> out(contour.size());
  for (size_t i = 0; i < contour.size(); ++i) out[i] = contour[i] + miters[i] * d;
  return out;
}

void appendContour(ArtMesh& mesh, const std::vector<Vec2>& contourIn, const Color& a,
                   const Color& b, Vec2 gradFrom, Vec2 gradTo, bool gradient) {
  auto contour = cleaned(contourIn);
  // Fewer than three distinct points enclose nothing, so the mesh stays unchanged.
  if (contour.size() < 3) return;
  if (signedArea(contour) < 0) std::reverse(contour.begin(), contour.end());
  Vec2 axis = gradTo - gradFrom;
  float axisLen2 = dot(axis, axis);
  // Projects the point onto the gradient axis and clamps it to the ends. From (0, 1) to (0, -1),
  // the point (0, 0) gives t = 2 / 4 = 0.5. An axis without length gives the first colour.
  auto colorAt = [&](Vec2 p) {
    if (!gradient || axisLen2 <= 1e-12f) return a;
    float t = std::clamp(dot(p - gradFrom, axis) / axisLen2, 0.0f, 1.0f);
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
  };
  auto miters = vertexMiters(contour);
  // Taken before any vertex is added: the mesh may already hold other contours, and all indices
  // below are relative to this one.
  int base = static_cast<int>(mesh.vertices.size());
  int n = static_cast<int>(contour.size());
  for (int i = 0; i < n; ++i) {  // inner ring: opaque, half a fringe inside the edge
    mesh.vertices.push_back({contour[i], miters[i] * -kFringeHalf, colorAt(contour[i])});
  }
  for (int i = 0; i < n; ++i) {  // outer ring: transparent, half a fringe outside
    Color c = colorAt(contour[i]);
    c.a = 0;
    // Both rings have the same position and differ only in `extrude` and alpha, so the fringe has
    // no width until the offset is applied.
    mesh.vertices.push_back({contour[i], miters[i] * kFringeHalf, c});
  }
  // Uses only the first n vertices, the inner ring, so the fill itself is not faded.
  for (int t : isConvex(contour) ? stripTriangulate(contour.size()) : triangulate(contour))
    mesh.indices.push_back(base + t);
  for (int i = 0; i < n; ++i) {
    // Two triangles join the rings along each edge, and the modulo closes the last edge. A square
    // ends up with 8 vertices and 2 + 8 triangles.
    int j = (i + 1) % n;
    int in0 = base + i, in1 = base + j, out0 = base + n + i, out1 = base + n + j;
    mesh.indices.insert(mesh.indices.end(), {in0, out0, out1, in0, out1, in1});
  }
}

std::vector<Vec2> roundRect(Vec2 center, Vec2 size, float radius) {
  return roundRectContour(center, size, radius, 0);
}

}  // namespace art

// ---- sprite files ------------------------------------------------------------------------------

std::unique_ptr<VectorSprite> parseSprite(const json& j, const Palette& palette,
                                          const std::string& label,
                                          std::vector<std::string>& errors) {
  Reader r{palette, label, errors};
  // The list may already hold messages from other files, so only growth counts as failure.
  size_t before = errors.size();
  if (!j.is_object()) {
    r.fail("(file)", "expected a JSON object with \"shapes\"");
    return nullptr;
  }
  r.onlyKnown(j, {"shapes", "outline", "liquid", "slice", "comment"}, "");
  float slice = 0;
  r.number(j, "slice", "", slice, false);
  if (slice < 0) r.fail("slice", "must not be negative");
  float outline = kDefaultOutline;
  r.number(j, "outline", "", outline, false);
  auto sprite = std::make_unique<VectorSprite>();
  auto it = j.find("shapes");
  if (it == j.end() || !it->is_array()) {
    r.fail("shapes", "missing (expected an array of shapes)");
  } else {
    if (it->empty()) r.fail("shapes", "is empty (a sprite draws at least one shape)");
    // A bad shape does not stop the loop. All shapes share one mesh, and the file's "outline" is
    // the width for those that set none.
    for (size_t i = 0; i < it->size(); ++i)
      readShape(r, (*it)[i], "shapes[" + std::to_string(i) + "]", outline, sprite->mesh);
  }
  if (auto l = j.find("liquid"); l != j.end()) {
    LiquidStyle style;
    readLiquid(r, *l, style);
    sprite->liquid = style;
  }
  // Checked after every part has been read, so shapes and liquid are reported together and a
  // half-read sprite is not returned.
  if (errors.size() != before) return nullptr;
  sprite->slice = slice;
  for (auto& v : sprite->mesh.vertices)
    if (v.color.a > 0 && v.color.a < 1) sprite->opaque = false;  // the outer fringe is always 0
  art::computeBounds(sprite->mesh);
  return sprite;
}
