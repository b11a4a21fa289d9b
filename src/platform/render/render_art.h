// Vector art: the palette, sprite files (assets/art/<name>.json) and their tessellated meshes.
//
// A sprite file is a list of shapes in sprite units (world units at scale 1, y up, the object's
// origin at 0,0), drawn in file order:
//
//   { "outline": 0.04,                       // default outline width of the shapes below
//     "shapes": [
//       { "type": "circle",  "center": [0, 0], "radius": 0.06, "fill": "water" },
//       { "type": "ellipse", "center": [0, 0], "radii": [0.3, 0.2], "rotation": 10, "fill": "gold" },
//       { "type": "rect",    "center": [0, 0], "size": [2.4, 0.2], "radius": 0.08,
//         "fill": { "linear": ["steel_light", "steel_dark"], "from": [0, 0.1], "to": [0, -0.1] },
//         "outline": "outline" },
//       { "type": "polygon", "points": [[0, 0], [1, 0], [0, 1]], "fill": "#ff8800" },
//       { "type": "line",    "points": [[0, 0], [1, 1]], "width": 0.05, "fill": "outline" } ],
//     "liquid": { "body": "water", "rim": "water_rim", "radius": 0.13 },  // liquid pass style
//     "slice": 0.1 }                        // UI images: edge margin that does not stretch
//
// Colours are palette names (assets/art/palette.json) or "#rrggbb" / "#rrggbbaa". A shape with
// "outline" gets a dark ring of "outlineWidth" (or the file's "outline") around it; "alpha"
// scales the whole shape. Shapes are tessellated once into triangles with a thin fringe whose
// outer edge is transparent, so edges stay smooth at any zoom (the fringe width is set in pixels
// when drawing).
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/palette.h"
#include "platform/vec.h"

/// One vertex of a tessellated sprite. `extrude` is a unit direction: at draw time the vertex moves
/// `extrude × feather` pixels, which turns the fringe of each shape into a one-pixel soft edge.
struct ArtVertex {
  Vec2 pos;
  Vec2 extrude;
  Color color;
};

struct ArtMesh {
  std::vector<ArtVertex> vertices;
  std::vector<int> indices;
  /// Bounds of the drawn shapes, sprite units (x, y bottom left, w, h).
  Rect bounds{0, 0, 0, 0};
};

/// How the liquid pass draws the particles of one material (a sprite's "liquid" block).
struct LiquidStyle {
  Color body{0.2f, 0.55f, 1, 1};   ///< inside the liquid
  Color deep{0.1f, 0.4f, 0.9f, 1}; ///< well inside (where many particles crowd)
  Color rim{0.7f, 0.9f, 1, 1};     ///< the band just inside the edge
  Color glow{0, 0, 0, 0};          ///< a soft halo outside the edge (alpha 0: none)
  float radius = 0.13f;            ///< influence radius of one particle, world units at scale 1
  float threshold = 0.5f;          ///< field value of the edge
  float rimWidth = 0.25f;          ///< field band of the rim above the threshold
  float opacity = 1;               ///< overall alpha (gas is translucent)
};

struct VectorSprite {
  std::string name;
  ArtMesh mesh;
  /// True when everything inside its edges is opaque (see-through shapes make it false).
  bool opaque = true;
  /// Stretched UI images keep this margin (sprite units) at each edge unstretched, so rounded
  /// corners and outlines keep their shape (0: the whole picture stretches).
  float slice = 0;
  std::optional<LiquidStyle> liquid;
};

/// Parses a sprite file's JSON. Every problem is appended to `errors` as "<label>: <field>: what";
/// returns null when the sprite cannot be drawn.
std::unique_ptr<VectorSprite> parseSprite(const nlohmann::json& j, const Palette& palette,
                                          const std::string& label, std::vector<std::string>& errors);

/// Tessellation helpers (exposed for tests).
namespace art {
/// Triangulates a simple polygon (either winding) by ear clipping; indices into `points`.
std::vector<int> triangulate(const std::vector<Vec2>& points);
/// True for a convex contour (either winding).
bool isConvex(const std::vector<Vec2>& points);
/// Triangles of a convex contour of n points as a zig-zag strip.
std::vector<int> stripTriangulate(size_t n);
/// Signed area (positive for counter-clockwise).
float signedArea(const std::vector<Vec2>& points);
/// Appends a filled contour with a soft fringe. `colorAt` gives the colour of a point.
void appendContour(ArtMesh& mesh, const std::vector<Vec2>& contour, const Color& a, const Color& b,
                   Vec2 gradFrom, Vec2 gradTo, bool gradient);
/// The contour of a rectangle with rounded corners.
std::vector<Vec2> roundRect(Vec2 center, Vec2 size, float radius);
/// Sets mesh.bounds from its vertices.
void computeBounds(ArtMesh& mesh);
/// Offsets a contour outward by `d` (mitred corners, limited to 2 d).
std::vector<Vec2> inflate(const std::vector<Vec2>& contour, float d);
}  // namespace art
