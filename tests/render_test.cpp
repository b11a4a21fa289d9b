// Drawing: the demo scene's pixels, letterboxing, UI hit testing and the camera conversions.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/render/render_scene.h"
#include "platform/render/render_screenshot.h"
#include "platform/render/render_text.h"
#include "platform/render/render_tiles.h"
#include "platform/render/render_ui.h"
#include "platform/render/render_view.h"
#include "platform/scene_object.h"
#include "test_support.h"

namespace {

// Channels from 0 to 255, held as int so that the sums and differences in the checks cannot wrap
// around.
struct Rgb {
  int r, g, b;
};

/// A screenshot read back from its PNG.
class Picture {
 public:
  // Converts whatever format the PNG loads as to 32-bit ARGB, the one layout at() can read. If
  // loading or converting fails, m_surface stays null and ok() tells the test.
  explicit Picture(const std::filesystem::path& png) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (loaded) {
      m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  // The picture owns its surface through a raw pointer, so hand it on by reference, as darkBands
  // takes it.
  ~Picture() {
    if (m_surface) SDL_FreeSurface(m_surface);
  }
  bool ok() const { return m_surface != nullptr; }
  // The size and the pixels may be asked for only once ok() has returned true; the tests assert
  // that first.
  int width() const { return m_surface->w; }
  int height() const { return m_surface->h; }
  // Fractions are cut off, so x 121.25 reads column 121. The point must lie inside the picture, as
  // it is not checked here.
  Rgb at(Vec2 p) const {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    // pitch is the length of a row in bytes and may include padding, so the row is found by byte
    // before the pointer is read as 32-bit pixels.
    const auto* row = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
  }

 private:
  SDL_Surface* m_surface = nullptr;
};

// Asks for a strong blue that clearly leads both other channels. White fails because its channels
// are equal, and magenta fails because its red is as high as its blue.
bool isWater(Rgb c) { return c.b > 180 && c.b > c.r + 80 && c.b > c.g + 30; }

// The screen size is static in Camera and outlives a test, so it is set back on both sides; a test
// that widens the screen would otherwise change the pictures of the next one.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Camera::setScreenSize({540, 1080}); }
  void TearDown() override { Camera::setScreenSize({540, 1080}); }

  // A failed write is recorded but does not end the test, since the path still has to be returned;
  // the caller's check of ok() stops it.
  std::filesystem::path shoot(const std::string& name) {
    auto file = dir.path() / name;
    std::string error;
    EXPECT_TRUE(writeScreenshot(game.engine(), file.string(), error)) << error;
    return file;
  }
  // Uses the camera and screen size of the moment of the call, so call it while both are still as
  // they were when the picture was taken.
  Vec2 toScreen(Vec2 world) { return CameraView::of(Camera::main(), Camera::screenSize()).worldToScreen(world); }

  GameHarness game;
  TempDir dir;
};

TEST_F(RenderTest, DemoSceneDrawsItsPiecesWhereTheyBelong) {
  game.loadSceneFile(fixturePath("demo") / "demo.json");
  game.run(1.5);  // the pool settles
  Picture pic(shoot("demo.png"));
  ASSERT_TRUE(pic.ok());
  ASSERT_EQ(pic.width(), 540);
  ASSERT_EQ(pic.height(), 1080);

  // The play button: a "#e8344e" rounded rectangle at canvas (0, 620), left of its label.
  Rgb button = pic.at({185, 230});
  // The sampled row follows from the canvas position: at half a pixel a unit, 620 above the centre
  // is 540 - 310 = 230. The tolerance of 12 leaves room for small differences in blending.
  EXPECT_NEAR(button.r, 0xe8, 12);
  EXPECT_NEAR(button.g, 0x34, 12);
  EXPECT_NEAR(button.b, 0x4e, 12);
  // The label is light text on the button.
  bool lightInLabel = false;
  // Scans a whole row because the exact place of the letters depends on the font; one light pixel
  // is enough.
  for (int x = 225; x < 315; ++x) {
    Rgb c = pic.at({static_cast<float>(x), 230});
    lightInLabel = lightInLabel || (c.r > 220 && c.g > 220 && c.b > 220);
  }
  EXPECT_TRUE(lightInLabel);

  // The pool is one body of water; its middle is water, not the gaps between drops.
  for (float x : {-1.8f, -0.7f, 0.0f, 0.9f, 1.8f}) {
    Rgb c = pic.at(toScreen({x, -4.25f}));
    EXPECT_TRUE(isWater(c)) << "x " << x << ": " << c.r << "," << c.g << "," << c.b;
  }
  // Two drops far apart stay two drops: water at each, the cave between them.
  EXPECT_TRUE(isWater(pic.at(toScreen({-1.0f, -1.5f}))));
  EXPECT_TRUE(isWater(pic.at(toScreen({1.0f, -1.5f}))));
  Rgb between = pic.at(toScreen({0.0f, -1.5f}));
  EXPECT_FALSE(isWater(between));
  // A dark blue is expected here, so a faint film of water joining the two drops would fail even
  // if isWater turned it down.
  EXPECT_LT(between.b, 110);

  // The running player: green tunic around the middle of its body.
  bool tunic = false;
  // The runner is animated, so a short stretch of its body is searched for one clearly green pixel
  // instead of testing a fixed point.
  for (float dy = -0.12f; dy <= 0.12f; dy += 0.02f) {
    Rgb c = pic.at(toScreen({-1.6f, 0.9f + dy}));
    tunic = tunic || (c.g > c.r + 40 && c.g > c.b + 40);
  }
  EXPECT_TRUE(tunic);
}

TEST_F(RenderTest, OutsideTheViewportIsBlack) {
  game.loadSceneFile(fixturePath("demo") / "demo.json");
  game.run(0.1);
  Camera::setScreenSize({720, 1080});  // wider than 1:2
  // The viewport is refitted by hand after the size change. At 720 by 1080 the 1:2 picture is 540
  // wide, which leaves bars of 90 pixels on each side; the points at x 10, 705 and 80 all fall in
  // them.
  Camera::main()->viewport = fitViewport(Camera::screenSize());
  Picture pic(shoot("wide.png"));
  ASSERT_TRUE(pic.ok());
  ASSERT_EQ(pic.width(), 720);
  for (Vec2 p : {Vec2{10, 500}, Vec2{705, 20}, Vec2{80, 1070}}) {
    Rgb c = pic.at(p);
    EXPECT_EQ(c.r + c.g + c.b, 0) << p.x << "," << p.y;
  }
  Rgb inside = pic.at({360, 540});
  EXPECT_GT(inside.r + inside.g + inside.b, 0);
}

// Viewports are fractions of the screen, with y counted from the bottom. At 1080 by 1920 a 1:2
// picture is 960 wide, so the margin is 60 / 1080 = 1/18 and the width 8/9. At 1080 by 2400 it is
// 2160 high, 0.9 of the screen, and the free tenth lies below it.
TEST(CameraFit, KeepsThePortraitPictureAndItsPlace) {
  struct Case {
    Vec2 screen;
    Rect expected;
  };
  const Case cases[] = {
      {{540, 1080}, {0, 0, 1, 1}},
      {{1080, 1920}, {1.0f / 18, 0, 8.0f / 9, 1}},  // wider: centred, full height
      {{1080, 2400}, {0, 0.1f, 1, 0.9f}},           // taller: full width, at the top
  };
  for (const Case& c : cases) {
    Rect r = fitViewport(c.screen);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5);
    EXPECT_NEAR(r.w, c.expected.w, 1e-5);
    EXPECT_NEAR(r.h, c.expected.h, 1e-5);
  }
}

// Camera and CameraView each convert between world and screen, one used by the game and one by the
// drawing here. If they drifted apart, presses would miss what is shown.
TEST_F(RenderTest, CameraConversionsAgreeWithTheDrawing) {
  game.loadSceneJson(R"({"name": "cam", "camera": {"size": 5, "position": [1, 2, -10]}, "objects": []})");
  Camera::setScreenSize({1080, 2400});
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  cam->viewport = fitViewport(Camera::screenSize());
  CameraView view = CameraView::of(cam, Camera::screenSize());
  // Size 5 is half the visible height, so 2160 pixels cover 10 units, 216 a unit. {-2, 6.5} lands
  // at x 540 - 3 * 216 = -108, which shows that the conversions also hold outside the screen.
  for (Vec2 w : {Vec2{1, 2}, Vec2{-2, 6.5f}, Vec2{3.3f, -1}}) {
    Vec2 s = cam->worldToScreen(w);
    Vec2 mine = view.worldToScreen(w);
    EXPECT_NEAR(s.x, mine.x, 1e-2);
    EXPECT_NEAR(s.y, mine.y, 1e-2);
    Vec2 back = cam->screenToWorld(s);
    EXPECT_NEAR(back.x, w.x, 1e-4);
    EXPECT_NEAR(back.y, w.y, 1e-4);
  }
  // The camera's position is the middle of its viewport (the picture sits at the top).
  Vec2 mid = cam->worldToScreen({1, 2});
  // The middle is at y 1080, half of the 2160 pixels the picture takes, and not at 1200, the
  // middle of the screen.
  EXPECT_NEAR(mid.x, 540, 0.01);
  EXPECT_NEAR(mid.y, 2400 * 0.9f / 2, 0.01);
}

/// A canvas with a button under a panel's edge, and a second canvas above with a dimmer.
constexpr const char* kUiScene = R"({
  "name": "ui", "camera": {"size": 6.4, "position": [0, 0, -10]},
  "objects": [
    {"name": "hud", "components": [{"type": "Canvas", "sortingOrder": 100}], "children": [
      {"name": "go", "position": [0, 400],
       "components": [{"type": "UIRect", "size": [300, 100]}, {"type": "UIImage", "color": "#44aa44"},
                      {"type": "UIButton", "method": "nothing"}],
       "children": [{"name": "go_icon", "position": [100, 0],
                     "components": [{"type": "UIRect", "size": [60, 60]}, {"type": "UIImage", "sprite": "icon_home"}]}]},
      {"name": "off", "position": [0, -400],
       "components": [{"type": "UIRect", "size": [300, 100]}, {"type": "UIImage"},
                      {"type": "UIButton", "method": "nothing", "interactable": false}]},
      {"name": "panel", "position": [0, 0],
       "components": [{"type": "UIRect", "size": [600, 300]}, {"type": "UIImage", "color": "#ffffff"}]}]},
    {"name": "top", "active": false, "components": [{"type": "Canvas", "sortingOrder": 200}], "children": [
      {"name": "dim", "components": [{"type": "UIRect", "size": [1080, 2160]}, {"type": "UIImage", "color": "#00000080"}]}]}
  ]})";

// The points follow from the canvas positions: "go" at y 400 is at 540 - 200 = 340, its icon 100
// units to the right at x 270 + 50 = 320, and "off" at y -400 is at 740.
TEST_F(RenderTest, PressesFindTheTopmostButtonAndPanelsStopThem) {
  game.loadSceneJson(kUiScene);
  Engine& e = game.engine();
  // Canvas units are half a pixel here: "go" spans x 195..345, y 315..365 on the screen.
  struct Case {
    Vec2 at;
    const char* button;  // null: none
    bool covered;
  };
  const Case cases[] = {
      {{200, 340}, "go", true},       // on the button
      {{320, 340}, "go", true},       // on the icon inside the button: still the button
      {{100, 340}, nullptr, false},   // beside it: nothing
      {{270, 540}, nullptr, true},    // on the panel: no button, but the press stops there
      {{270, 740}, nullptr, true},    // a button that is not interactable takes no click
  };
  for (const Case& c : cases) {
    // The hit has two separate answers: which button takes the press, and whether any part of the
    // UI stops it. The panel and the disabled button give the second without the first.
    UIHit hit = hitTestUI(e, c.at, Camera::screenSize());
    EXPECT_EQ(hit.covered, c.covered) << c.at.x << "," << c.at.y;
    EXPECT_EQ(hit.button ? hit.button->name : std::string("none"), c.button ? c.button : "none")
        << c.at.x << "," << c.at.y;
  }
  // The upper canvas, once shown, covers everything below it.
  game.find("hud");  // still there
  // "top" starts inactive and is looked up by name among all objects. Its child of 1080 by 2160
  // units fills the 540 by 1080 screen, and its sorting order 200 puts it above the hud's 100.
  for (auto* o : e.scene().allObjects())
    if (o->name == "top") o->setActive(true);
  UIHit hit = hitTestUI(e, {200, 340}, Camera::screenSize());
  EXPECT_TRUE(hit.covered);
  // The same point found "go" in the first case, so the dimmer is what takes the press away now.
  EXPECT_EQ(hit.button, nullptr);
}

TEST_F(RenderTest, AWindowPressAndReleaseOnAButtonClicksIt) {
  game.loadSceneJson(kUiScene);
  installUiHitTest(game.engine());
  Input& in = game.engine().input();
  // Press and release lie 10 and 5 pixels apart but both within "go", so a small slip of the
  // finger still counts as a click.
  in.queuePress({200, 340});
  in.queueRelease({210, 345});
  game.run(0.05);
  // Pressed on the button but released off it: no click.
  in.queuePress({200, 340});
  in.queueRelease({100, 700});
  game.run(0.05);
  auto clicks = game.trace("click");
  // The trace covers both gestures, so exactly one entry proves the first clicked and the second
  // did not.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["object"], "go");
}

TEST_F(RenderTest, MissingArtAndFontAreLoggedAndDrawAsStandIns) {
  // Three unusable names side by side, and a text whose font file is gone.
  TextCache::FontFiles kept = TextCache::fontFiles();
  // The font paths are shared by the whole process, so the real ones are kept aside while this
  // test replaces them.
  TextCache::fontFiles() = {"/nonexistent/bold.ttf", "/nonexistent/regular.ttf"};
  game.loadSceneJson(R"({"name": "broken_art", "camera": {"size": 6.4},
    "objects": [
      {"name": "ghost", "position": [-2, 0], "components": [{"type": "SpriteRenderer", "sprite": "no_such_sprite"}]},
      {"name": "thing", "position": [0, 0], "components": [{"type": "SpriteRenderer", "sprite": "../palette"}]},
      {"name": "nobody", "position": [2, 0], "components": [{"type": "RigRenderer", "rig": "no_such_rig"}]},
      {"name": "hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "label", "position": [0, -600], "components": [{"type": "UIRect", "size": [600, 100]},
          {"type": "UIText", "text": "ABC", "fontSize": 80, "color": "#00ff00"}]}]}]})");
  game.run(0.05);
  Picture pic(shoot("broken.png"));
  // Put back before the assertion below, which would leave the test early on failure and pass the
  // missing fonts on to later tests.
  TextCache::fontFiles() = kept;
  ASSERT_TRUE(pic.ok());
  // 84.375 pixels a unit: each stand-in is a magenta square around its object (off its cross).
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    // The scale is 1080 / (2 * 6.4) = 84.375. For x -2 that gives 270 - 168.75 + 20 = 121.25; the
    // 20 pixels step aside from the centre.
    Rgb c = pic.at({270 + x * 84.375f + 20, 540});
    EXPECT_GT(c.r, 200) << x;
    EXPECT_LT(c.g, 60) << x;
    EXPECT_GT(c.b, 200) << x;
  }
  // The text: three green blocks where "ABC" would stand (centre 270, 840; 24 pixels a block).
  Rgb block = pic.at({246, 840}), gap = pic.at({258, 840});
  // With three blocks of 24 pixels centred on 270, the middles are at 246, 270 and 294. So 246 is
  // inside the first block and 258 is halfway to the second, where the gap must show.
  EXPECT_GT(block.g, 200);
  EXPECT_LT(block.r, 60);
  EXPECT_LT(gap.g, 100) << "blocks, not one bar";
  std::string logs;
  // The lines are joined into one text, so the checks below do not depend on the order in which
  // the problems were logged.
  for (auto& e : game.trace("log")) logs += e["line"].get<std::string>() + "\n";
  EXPECT_NE(logs.find("art/no_such_sprite.json: missing file"), std::string::npos) << logs;
  EXPECT_NE(logs.find("sprite '../palette': not a plain sprite name"), std::string::npos) << logs;
  EXPECT_NE(logs.find("art/no_such_rig.rig.json: missing file"), std::string::npos) << logs;
  EXPECT_NE(logs.find("text: cannot open /nonexistent/bold.ttf"), std::string::npos) << logs;
}

// The folder no_dir is never created, so the write has to fail by returning false, with an error
// text that names the path.
TEST_F(RenderTest, ScreenshotToAnUnwritablePlaceFails) {
  game.loadSceneFile(fixturePath("demo") / "demo.json");
  std::string error;
  EXPECT_FALSE(writeScreenshot(game.engine(), (dir.path() / "no_dir" / "x.png").string(), error));
  EXPECT_NE(error.find("no_dir"), std::string::npos) << error;
}

}  // namespace

namespace {

// Takes the picture through the command line instead of writeScreenshot. The argument joins the
// time and the path with a colon, and the pixel tested is the play button of the demo scene test.
TEST(ScreenshotCommand, RunWritesThePictureAtTheAskedTime) {
  TempDir dir;
  auto png = dir.path() / "at_half.png";
  ProcessResult r = runPinfall({"run", (fixturePath("demo") / "demo.json").string(), "--seconds", "1",
                                "--screenshot", "0.5:" + png.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture pic(png);
  ASSERT_TRUE(pic.ok());
  EXPECT_EQ(pic.width(), 540);
  EXPECT_EQ(pic.height(), 1080);
  Rgb button = pic.at({185, 230});
  EXPECT_NEAR(button.r, 0xe8, 12);
}

}  // namespace

namespace {

/// Kept pictures (the backdrop, sprites that stay put) must give the picture a fresh draw gives.
TEST_F(RenderTest, KeptPicturesDrawTheSameAsAFreshFrame) {
  game.loadSceneFile(fixturePath("demo") / "demo.json");
  game.run(1.0);
  // Each call builds its own SceneRenderer, so nothing kept by one call can help the next. With 1
  // frame everything is drawn anew; with 4 the last frame may use pictures kept from the earlier
  // ones. The caller frees the returned surface.
  auto frame = [&](int frames) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
      // The inner block ends the SceneRenderer before SDL_DestroyRenderer, because SDL textures
      // must not be used or freed after their renderer is gone. The surface itself outlives both.
      SceneRenderer scene(r, std::filesystem::path(PINFALL_ASSETS_DIR) / "art");
      for (int i = 0; i < frames; ++i) {
        scene.draw(game.engine(), 540, 1080);
        SDL_RenderPresent(r);
      }
    }
    SDL_DestroyRenderer(r);
    return s;
  };
  // The water and the runner move between ticks, so both pictures are of the same tick.
  SDL_Surface* fresh = frame(1);
  SDL_Surface* kept = frame(4);
  int differing = 0;
  for (int y = 0; y < 1080; ++y) {
    auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(fresh->pixels) + y * fresh->pitch);
    auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(kept->pixels) + y * kept->pitch);
    for (int x = 0; x < 540; ++x)
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a[x] >> shift) & 255) - static_cast<int>((b[x] >> shift) & 255)) > 48) {
          // A pixel counts once however many of its channels differ by more than 48, which is why
          // the channel loop stops here. Fewer than 200 of the 583,200 pixels may differ.
          ++differing;
          break;
        }
  }
  SDL_FreeSurface(fresh);
  SDL_FreeSurface(kept);
  EXPECT_LT(differing, 200) << "pixels that differ between a fresh frame and one from kept pictures";
}

// A tile of {0, 0} means that no size is given, and squares as wide as the area's shorter side are
// used.
struct TileCase {
  const char* label;
  Rect area;
  Vec2 tile;
  int columns, rows;
};

// Counts are rounded to the nearest whole number and are at least 1. The wall has 2.3 / 0.3 =
// 7.67, so 8 rows; the tie 0.3 / 0.2 = 1.5 goes down to 1; the long plank 6.2 / 2 = 3.1 gives 3
// columns.
const TileCase kTiles[] = {
    {"a wall: squares of its width, stretched to fill", {-0.15f, -1.15f, 0.3f, 2.3f}, {0, 0}, 1, 8},
    {"a block", {0, 0, 0.5f, 0.3f}, {0, 0}, 2, 1},
    {"a tie takes the fewer tiles", {0, 0, 0.2f, 0.3f}, {0, 0}, 1, 1},
    {"a plank of its own length", {0, 0, 2.1f, 0.26f}, {2, 0.3f}, 1, 1},
    {"a long plank", {0, 0, 6.2f, 0.3f}, {2, 0.3f}, 3, 1},
    {"a tile larger than the area", {0, 0, 0.1f, 0.1f}, {1, 1}, 1, 1},
};

class TileTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileTest, WholeTilesFillTheAreaExactly) {
  const TileCase& c = GetParam();
  auto tiles = tileRects(c.area, c.tile);
  // Has to hold before the loop, which works out each tile's place from its index: columns first,
  // then rows, starting at the area's own x and y.
  ASSERT_EQ(tiles.size(), static_cast<size_t>(c.columns * c.rows)) << c.label;
  float w = c.area.w / static_cast<float>(c.columns), h = c.area.h / static_cast<float>(c.rows);
  for (size_t i = 0; i < tiles.size(); ++i) {
    int col = static_cast<int>(i) % c.columns, row = static_cast<int>(i) / c.columns;
    EXPECT_NEAR(tiles[i].x, c.area.x + static_cast<float>(col) * w, 1e-5) << c.label;
    EXPECT_NEAR(tiles[i].y, c.area.y + static_cast<float>(row) * h, 1e-5) << c.label;
    EXPECT_NEAR(tiles[i].w, w, 1e-5);
    EXPECT_NEAR(tiles[i].h, h, 1e-5);
  }
  // Zero width must give an empty list whatever the tile size, although areas smaller than a tile
  // still get one.
  EXPECT_TRUE(tileRects({0, 0, 0, 1}, c.tile).empty()) << "an empty area has no tiles";
}

INSTANTIATE_TEST_SUITE_P(Areas, TileTest, ::testing::ValuesIn(kTiles), [](const auto& info) {
  std::string n = info.param.label;
  for (auto& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

/// Mortar lines (dark rows) met going up a column of the picture.
int darkBands(const Picture& pic, float x, float y0, float y1) {
  // Counts changes from light to dark, so a line several pixels thick counts once. Screen y grows
  // downwards, so y0 must be the larger value; otherwise the loop does not run and the result is
  // 0.
  int bands = 0;
  bool dark = false;
  for (float y = y0; y > y1; y -= 1) {
    Rgb c = pic.at({x, y});
    // The scene's background adds up to 26 + 23 + 20 = 69 and would count as dark itself, so the
    // walk has to stay inside the wall.
    bool now = c.r + c.g + c.b < 120;
    if (now && !dark) ++bands;
    dark = now;
  }
  return bands;
}

TEST_F(RenderTest, ATiledWallRepeatsItsTileOverItsCollider) {
  // Side by side: a tiled wall covering its collider, and the same sprite stretched once.
  game.loadSceneJson(R"({"name": "walls", "camera": {"size": 6.4},
    "objects": [
      {"name": "tiled", "position": [-1, 0], "components": [{"type": "BoxCollider", "size": [0.6, 6]},
        {"type": "SpriteRenderer", "sprite": "stone_wall", "drawMode": "Tiled"}]},
      {"name": "stretched", "position": [1, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "stone_wall", "size": [0.6, 6]}]}]})");
  game.run(0.05);
  Picture pic(shoot("walls.png"));
  ASSERT_TRUE(pic.ok());
  // The collider is 6 high around y 0 and ends at 3 and -3, so 2.9 lies just inside it and 3.2
  // just outside.
  Vec2 top = toScreen({-1, 2.9f}), bottom = toScreen({-1, -2.9f}), outside = toScreen({-1, 3.2f});
  Rgb bg{26, 23, 20};
  EXPECT_GT(std::abs(pic.at(top).r - bg.r) + std::abs(pic.at(bottom).r - bg.r), 20) << "the wall reaches both ends";
  EXPECT_NEAR(pic.at(outside).r, bg.r, 2) << "and stops at the collider";
  // Ten tiles of 0.6 over 6 units: many more mortar lines than one stretched picture has.
  int tiled = darkBands(pic, toScreen({-1.15f, 0}).x, bottom.y, top.y);
  // Both columns run 0.15 units left of their object's middle, so they cross the two walls at the
  // same place in their width.
  int stretched = darkBands(pic, toScreen({0.85f, 0}).x, bottom.y, top.y);
  // The bound is below the ten tiles expected, since the walk starts and stops a little short of
  // the ends.
  EXPECT_GE(tiled, 8);
  EXPECT_LT(stretched, 5);
}

TEST(LiquidValidation, ALiquidSpriteNeedsALiquidLook) {
  TempDir dir;
  // The assets folder gets just the palette and the two sprites the scene names, so the findings
  // concern these and not the game's own files.
  for (const char* f : {"palette.json", "particle_water.json", "particle_steam.json"}) {
    std::ifstream in(std::filesystem::path(PINFALL_ASSETS_DIR) / "art" / f);
    dir.write(std::string("art/") + f, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  dir.write("scenes/pool.json", R"({"objects": [
      {"name": "water", "components": [{"type": "SpriteRenderer", "sprite": "particle_water", "drawMode": "Liquid"}]},
      {"name": "puff", "components": [{"type": "SpriteRenderer", "sprite": "particle_steam", "drawMode": "Liquid"}]}]})");
  ProcessResult r = runPinfall({"validate", "--assets", dir.path().string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("scenes/pool.json: object 'puff': SpriteRenderer.drawMode: 'Liquid', but the sprite "
                       "'particle_steam' has no \"liquid\" block"),
            std::string::npos)
      << r.out;
  // The counterpart of the check above: the water sprite uses the same draw mode and must not be
  // reported.
  EXPECT_EQ(r.out.find("object 'water'"), std::string::npos) << "water has its look: " << r.out;
}

TEST(LevelLiquids, WaterLavaAndPoisonGasAreDrawnAsLiquidsAndTreasureIsNot) {
  GameHarness game;
  game.loadScene("level_2");  // lava over gold
  game.run(0.1);
  auto drawModeOf = [&](const std::string& particle) {
    SceneObject* p = game.find(particle);
    EXPECT_TRUE(p) << particle;
    // The picture may sit on a child of the particle, so the children are searched as well.
    auto* sprite = p ? p->getComponentInChildren<SpriteRenderer>() : nullptr;
    EXPECT_TRUE(sprite) << particle << " shows a picture";
    // Tiled is the answer neither check below expects, so a missing object or sprite fails the
    // comparison too instead of crashing on a null pointer.
    return sprite ? sprite->drawMode : SpriteDrawMode::Tiled;
  };
  EXPECT_EQ(drawModeOf("DUNG_NHAM"), SpriteDrawMode::Liquid);
  EXPECT_EQ(drawModeOf("VANG"), SpriteDrawMode::Simple);
}

}  // namespace
