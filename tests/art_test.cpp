// The art files: sprite and rig formats, their errors, tessellation, rig posing and the shipped art.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/render/render_art_library.h"
#include "platform/trace.h"
#include "test_support.h"

namespace {

using nlohmann::json;

/// A folder of art files written by the test, with a small palette.
class ArtDir {
 public:
  ArtDir() {
    // The tests lean on these entries: a fill name missing here, such as "mauve", has to be
    // refused, and the 0x20 red channel of "outline" is what the disc test looks for in its first
    // vertex.
    dir.write("art/palette.json", R"({"outline": "#201810", "red": "#ff0000", "blue": "#0000ff"})");
  }
  void sprite(const std::string& name, const std::string& text) { dir.write("art/" + name + ".json", text); }
  // Only the suffix tells a rig from a sprite, so a sprite "arm" and a rig "arm" could sit side by
  // side in the same folder.
  void rig(const std::string& name, const std::string& text) { dir.write("art/" + name + ".rig.json", text); }
  // ArtLibrary is given the art folder itself, while the validate command further down is given
  // the assets folder above it.
  std::filesystem::path art() const { return dir.path() / "art"; }
  TempDir dir;
};

// No errors gives the empty string, so comparing the result with "" both asserts a clean check and
// prints the complaints when it fails.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

TEST(SpriteFiles, BrokenSpritesNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The messages are searched for as substrings, so a case may give just the field path and leave
  // out the file name. The last case has text after a complete JSON value, which counts as
  // malformed too.
  const Case cases[] = {
      {R"({"shapes": [{"type": "circle", "radius": 1, "fill": "red"}], "colour": 1})", "art/s.json: colour: unknown field"},
      {R"({"shapes": [{"type": "circle", "radius": 1, "fill": "red", "size": 2}]})", "shapes[0].size: unknown field"},
      {R"({"shapes": [{"type": "circle", "radius": 1}]})", "shapes[0].fill: missing"},
      {R"({"shapes": [{"type": "circle", "radius": 1, "fill": "mauve"}]})", "shapes[0].fill: unknown colour 'mauve'"},
      {R"({"shapes": [{"type": "star", "fill": "red"}]})", "shapes[0].type: unknown shape type 'star'"},
      {R"({"shapes": [{"type": "circle", "fill": "red"}]})", "shapes[0].radius: missing"},
      {R"({"shapes": [{"type": "polygon", "points": [[0, 0], [1, 0]], "fill": "red"}]})", "shapes[0].points: needs at least 3"},
      {R"({"shapes": [{"type": "rect", "size": [1, "a"], "fill": "red"}]})", "shapes[0].size: expected [x, y]"},
      {R"({"shapes": [{"type": "circle", "radius": 1, "fill": {"linear": ["red"]}}]})", "shapes[0].fill.linear: expected [colour, colour]"},
      {R"({"shapes": []})", "shapes: is empty"},
      {R"({"shapes": [{"type": "circle", "radius": 1, "fill": "red"}], "liquid": {"threshold": 2}})", "liquid.body: missing"},
      {R"({"shapes": [{"type": "circle", "radius": 1, "fill": "red"}]} trailing)", "art/s.json: malformed JSON"},
  };
  for (const Case& c : cases) {
    // A new folder and a new library for each case keep one broken "s" from being remembered while
    // the next is checked.
    ArtDir d;
    d.sprite("s", c.text);
    ArtLibrary lib(d.art());
    std::string errors = joined(lib.checkSprite("s"));
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << "\n got: " << errors;
    EXPECT_TRUE(lib.isStandIn(lib.sprite("s"))) << c.text << ": a broken sprite draws as the stand-in";
  }
  // The folder holds a palette but no sprite, so the complaint is about the absent file and not
  // about its contents.
  ArtDir d;
  ArtLibrary lib(d.art());
  EXPECT_NE(joined(lib.checkSprite("absent")).find("art/absent.json: missing file"), std::string::npos);
}

TEST(SpriteFiles, ShapesBecomeSoftEdgedTrianglesInFileOrder) {
  ArtDir d;
  // The disc reaches 0.5 from the centre and its outline 0.1 further, so the bounds run from -0.6
  // to 0.6, a width of 1.2.
  d.sprite("disc", R"({"shapes": [
      {"type": "circle", "radius": 0.5, "fill": "red", "outline": true, "outlineWidth": 0.1},
      {"type": "rect", "size": [0.2, 0.2], "fill": {"linear": ["red", "blue"]}}]})");
  ArtLibrary lib(d.art());
  const VectorSprite* s = lib.sprite("disc");
  ASSERT_NE(s, nullptr);
  const ArtMesh& m = s->mesh;
  // The outline ring grows the bounds by its width.
  EXPECT_NEAR(m.bounds.w, 1.2f, 1e-3);
  EXPECT_NEAR(m.bounds.x, -0.6f, 1e-3);
  // Outline first (dark), then the red disc, then the rectangle's gradient from red to blue.
  EXPECT_NEAR(m.vertices.front().color.r, 0x20 / 255.0f, 1e-3);
  float top = -1, bottom = 1;
  Color topColor{}, bottomColor{};
  // The rectangle is last in the file, so its vertices come last: four corners, once in the inner
  // ring and once in the outer, make eight. The start values of -1 and 1 lie beyond its half
  // height of 0.1, so the first vertex replaces both.
  for (size_t i = m.vertices.size() - 8; i < m.vertices.size(); ++i) {
    const ArtVertex& v = m.vertices[i];
    if (v.pos.y > top) top = v.pos.y, topColor = v.color;
    if (v.pos.y < bottom) bottom = v.pos.y, bottomColor = v.color;
  }
  EXPECT_GT(topColor.r, 0.9f);
  EXPECT_GT(bottomColor.b, 0.9f);
  // Every contour has an inner ring (opaque) and an outer ring (transparent).
  size_t transparent = 0;
  // The comparison adds 1 for a vertex with zero alpha and 0 otherwise. As the two rings of a
  // contour have the same number of points, exactly half of the vertices must be counted.
  for (auto& v : m.vertices) transparent += v.color.a == 0;
  EXPECT_EQ(transparent * 2, m.vertices.size());
  EXPECT_EQ(m.indices.size() % 3, 0u);
  // The transparent outer rings do not count against this flag: a sprite whose fills are solid is
  // still reported as opaque.
  EXPECT_TRUE(s->opaque);
}

TEST(SpriteFiles, ConcavePolygonsAreCoveredExactly) {
  // An L shape: ear clipping must cover its area once, without the notch.
  std::vector<Vec2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  // Both windings are tried, since a polygon in an art file may list its points in either
  // direction.
  for (bool reversed : {false, true}) {
    auto pts = l;
    if (reversed) std::reverse(pts.begin(), pts.end());
    auto tri = art::triangulate(pts);
    // Six corners clip into 6 - 2 = 4 triangles, and so 12 indices.
    ASSERT_EQ(tri.size(), 12u);
    float area = 0;
    for (size_t i = 0; i < tri.size(); i += 3)
      area += std::fabs(art::signedArea({pts[tri[i]], pts[tri[i + 1]], pts[tri[i + 2]]}));
    // The L is a 2 by 1 bar with a 1 by 1 square on top, 3 in all. Absolute areas are summed, so
    // overlapping triangles or a filled notch would push the total above 3 instead of cancelling
    // out.
    EXPECT_NEAR(area, 3.0f, 1e-5);
  }
  // The inner corner at (1, 1) turns the other way from the rest, which is what makes the L
  // concave.
  EXPECT_FALSE(art::isConvex(l));
  EXPECT_TRUE(art::isConvex({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(art::stripTriangulate(6).size(), 12u);
}

// Parts are looked up by their position in this list: body is 0, arm 1 and hat 2. Clips are
// reached through the state names, so "Wave" with a capital is the state and "wave" the clip it
// plays.
constexpr const char* kArm = R"({
  "parts": [
    {"name": "body", "sprite": "dot", "pivot": [0, 1]},
    {"name": "arm", "sprite": "dot", "parent": "body", "pivot": [1, 0], "order": 2},
    {"name": "hat", "sprite": "dot", "parent": "body", "pivot": [0, 1], "visible": false}],
  "clips": {
    "wave": {"length": 1, "loop": true, "ease": "linear", "show": ["hat"],
             "keys": {"body": {"rotation": [[0, 0], [1, 90]]}, "arm": {"offset": [[0, [0, 0]], [1, [1, 0]]]}}},
    "fall": {"length": 1, "loop": false, "ease": "linear", "keys": {"body": {"scale": [[0, [1, 1]], [1, [2, 2]]]}}}},
  "states": {"Wave": "wave", "Fall": "fall"}})";

TEST(RigFiles, ClipsPoseThePartsThroughTheirParents) {
  ArtDir d;
  d.sprite("dot", R"({"shapes": [{"type": "circle", "radius": 0.1, "fill": "red"}]})");
  d.rig("arm", kArm);
  ArtLibrary lib(d.art());
  EXPECT_EQ(joined(lib.checkRig("arm")), "");
  const Rig* rig = lib.rig("arm");
  ASSERT_NE(rig, nullptr);
  // Applying a part's pose to (0, 0) gives where its pivot lands after the transforms of its
  // parents, which is easy to work out by hand.
  auto at = [&](const std::string& state, double t, int part) { return rig->pose(state, t)[part].apply({0, 0}); };
  // Rest pose: the arm's joint is one unit right of the body's.
  Vec2 rest = at("none", 0, 1);
  EXPECT_NEAR(rest.x, 1, 1e-5);
  EXPECT_NEAR(rest.y, 1, 1e-5);
  // Half way through "wave" the body has turned 45 degrees and the arm slid half a unit out.
  Vec2 half = at("Wave", 0.5, 1);
  float r = 1.5f / std::sqrt(2.0f);
  EXPECT_NEAR(half.x, r, 1e-4);
  EXPECT_NEAR(half.y, 1 + r, 1e-4);
  // A looping clip wraps; one that does not holds its last pose.
  Vec2 wrapped = at("Wave", 1.5, 1);
  EXPECT_NEAR(wrapped.x, half.x, 1e-4);
  EXPECT_NEAR(wrapped.y, half.y, 1e-4);
  // The clip ends at 1 s with the body at twice its size. At 7 s that scale still holds, so the
  // arm's pivot of 1 lands at x = 2.
  Vec2 held = at("Fall", 7, 1);
  EXPECT_NEAR(held.x, 2, 1e-4);
  // The hat shows only while waving.
  EXPECT_FALSE(rig->visibility("Fall")[2]);
  EXPECT_TRUE(rig->visibility("Wave")[2]);
}

TEST(RigFiles, BrokenRigsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Two of these need more than a look at one part: a parent cycle shows only when the chain of
  // parents is followed, and a missing sprite only when the library looks for its file.
  const Case cases[] = {
      {R"({"parts": [{"name": "a", "sprite": "dot"}], "states": {"Run": "run"}})", "states.Run: state has no clip"},
      {R"({"parts": [{"name": "a", "sprite": "ghost"}]})", "parts.a.sprite: no sprite named 'ghost'"},
      {R"({"parts": [{"name": "a", "sprite": "dot", "parent": "b"}]})", "parts[0].parent: no part named 'b'"},
      {R"({"parts": [{"name": "a", "sprite": "dot", "parent": "b"}, {"name": "b", "sprite": "dot", "parent": "a"}]})",
       "each other's ancestors"},
      {R"({"parts": [{"name": "a", "sprite": "dot", "pivit": [0, 0]}]})", "parts[0].pivit: unknown field"},
      {R"({"parts": [{"name": "a", "sprite": "dot"}], "clips": {"c": {"length": 1, "keys": {"z": {}}}}})",
       "clips.c.keys.z: no part named 'z'"},
      {R"({"parts": [{"name": "a", "sprite": "dot"}], "clips": {"c": {"length": 1, "keys": {"a": {"rotation": [[1, 0], [0, 5]]}}}}})",
       "keys must be in time order"},
      {R"({"parts": [{"name": "a", "sprite": "dot"}], "clips": {"c": {"keys": {}}}})", "clips.c.length: missing"},
      {R"({"parts": []})", "art/r.rig.json: parts: missing"},
  };
  for (const Case& c : cases) {
    ArtDir d;
    // A good "dot" is present in each case, so a rig that names it has no sprite error to hide the
    // fault under test.
    d.sprite("dot", R"({"shapes": [{"type": "circle", "radius": 0.1, "fill": "red"}]})");
    d.rig("r", c.text);
    ArtLibrary lib(d.art());
    std::string errors = joined(lib.checkRig("r"));
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << "\n got: " << errors;
  }
}

TEST(ShippedArt, EveryFileIsValidAndThePlayerHasItsNineStates) {
  ArtLibrary lib(std::filesystem::path(PINFALL_ASSETS_DIR) / "art");
  EXPECT_EQ(joined(lib.checkAll()), "");
  const Rig* player = lib.rig("player");
  ASSERT_NE(player, nullptr);
  // The names must match to the character: "42_SwordAttack" has no space after the underscore,
  // unlike the others.
  for (const char* state : {"01_ Idle", "06_ Happy", "13_ Run", "24_ Crouch", "34_ Dizzy", "38_ Dead",
                            "41_ Sword", "42_SwordAttack", "45_ Run Sword"}) {
    const RigClip* clip = player->clipForState(state);
    ASSERT_NE(clip, nullptr) << state;
    EXPECT_FALSE(clip->tracks.empty()) << state;  // a real animation, not a still
  }
  // About one unit tall: the drawn parts of the rest pose span roughly -0.5 .. 0.5.
  auto pose = player->pose("01_ Idle", 0);
  auto visible = player->visibility("01_ Idle");
  float lo = 1e9f, hi = -1e9f;
  // The pose, the visibility and the part list share one index. Hidden parts are skipped, or an
  // object drawn only in other states would stretch the measured height.
  for (size_t i = 0; i < player->parts.size(); ++i) {
    if (!visible[i]) continue;
    const VectorSprite* s = lib.sprite(player->parts[i].sprite);
    ASSERT_NE(s, nullptr);
    const Rect& b = s->mesh.bounds;
    // Only two opposite corners of each box are measured, so for a turned part the height is an
    // estimate. The check below accepts 0.85 to 1.15.
    for (Vec2 q : {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y + b.h}}) {
      float y = pose[i].apply(q).y;
      lo = std::min(lo, y), hi = std::max(hi, y);
    }
  }
  EXPECT_NEAR(hi - lo, 1.0f, 0.15f);
  // Liquids carry their own look for the liquid pass.
  for (const char* liquid : {"particle_water", "particle_lava", "particle_gas_green"}) {
    const VectorSprite* s = lib.sprite(liquid);
    ASSERT_NE(s, nullptr) << liquid;
    EXPECT_TRUE(s->liquid.has_value()) << liquid;
  }
}

TEST(ArtLibrary, MissingArtIsOneLogLineAndAStandInThatShows) {
  Engine engine;  // for the log
  ArtDir d;
  ArtLibrary lib(d.art());
  for (int frame = 0; frame < 3; ++frame) {
    const VectorSprite* s = lib.sprite("gone");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(lib.isStandIn(s));
    EXPECT_GT(s->mesh.bounds.w, 0.5f);  // something to see, about a unit wide
    const Rig* r = lib.rig("gone_rig");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(lib.isStandIn(r));
    ASSERT_EQ(r->parts.size(), 1u);
    EXPECT_TRUE(lib.isStandIn(lib.sprite(r->parts[0].sprite))) << "its part draws the stand-in sprite";
  }
  EXPECT_EQ(engine.trace().eventsOf("log").size(), 2u) << "one line per missing file, not per frame";
}

TEST(ArtValidation, ValidateReportsArtThatTemplatesNameButDoesNotExist) {
  TempDir dir;
  for (const char* f : {"palette.json", "spark.json"}) {
    std::ifstream in(std::filesystem::path(PINFALL_ASSETS_DIR) / "art" / f);
    // Stream buffer iterators copy the file as it is, whitespace included, where formatted reading
    // would skip it.
    dir.write(std::string("art/") + f, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The fault is in the reference, not in an art file: the template is well formed but names a
  // sprite that has no file.
  dir.write("templates/thing.json", R"({"name": "thing", "components": [
      {"type": "SpriteRenderer", "sprite": "no_such_sprite"}]})");
  dir.write("art/bad.json", R"({"shapes": [{"type": "circle", "radius": 1, "fill": "no_colour"}]})");
  dir.write("scenes/a.json", R"({"name": "a", "objects": []})");
  ProcessResult r = runPinfall({"validate", "--assets", dir.path().string()});
  // The check does not depend on which stream carries the complaints, so both are searched as one
  // text.
  std::string all = r.out + r.err;
  EXPECT_EQ(r.exitCode, 1) << all;
  EXPECT_NE(all.find("templates/thing.json: object 'thing': SpriteRenderer.sprite: no usable sprite 'no_such_sprite'"),
            std::string::npos) << all;
  EXPECT_NE(all.find("art/bad.json: shapes[0].fill: unknown colour 'no_colour'"), std::string::npos) << all;
}

}  // namespace
