// UI that moves: panels pop open and shrink away, the tutorial's hand slides, buttons give a press,
// all from the clip files of assets/anim, played headless as in the window.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_components.h"
#include "platform/render/render_screenshot.h"
#include "platform/render/ui_animation.h"
#include "platform/scene_object.h"
#include "platform/store.h"
#include "test_support.h"

namespace {

// Shared steps for the tests below: click a button, then follow an object's scale tick by tick.
class UiAnimationTest : public GameTest {
 protected:
  // Builds a script with one click timed at the present moment, since script times count from the
  // start of the first scene. At 0.2 s the action reads "t": 0.200000.
  void click(const std::string& button) {
    game.applyActions(R"({"actions": [{"t": )" + std::to_string(game.now()) +
                      R"(, "click": ")" + button + R"("}]})");
    // One tick plays the click and no more, so a caller can still see a panel near the start of
    // its opening.
    game.run(1.0 / 60);
  }
  // An absent object gives -1, which is below the limits used here, so a check that something is
  // small needs another beside it that the object exists.
  float scaleOf(const std::string& name) {
    SceneObject* o = game.find(name);
    return o ? o->localScale().x : -1;
  }
  /// Samples `name`'s scale each tick for `seconds`: the smallest and the last.
  std::pair<float, float> scaleOver(const std::string& name, double seconds) {
    // Starts above any real scale, so the first sample replaces it. Samples are taken after each
    // tick; 0.4 s makes about 24 of them.
    float least = 1e9f;
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      game.run(1.0 / 60);
      least = std::min(least, scaleOf(name));
    }
    return {least, scaleOf(name)};
  }
};

TEST_F(UiAnimationTest, TheSettingsPanelPopsOpenShrinksAwayAndOpensAfreshNextTime) {
  game.loadScene("menu");
  game.run(0.2);
  // The second round shows that the panel starts small again, and does not keep the scale or the
  // fade its closing left behind.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("opening " + std::to_string(round + 1));
    click("setting_button");
    EXPECT_LT(scaleOf("setting_panel"), 0.75f) << "it starts small";
    auto [least, last] = scaleOver("setting_panel", 0.4);
    EXPECT_NEAR(last, 1.0f, 1e-4) << "and settles at its size";
    auto* image = game.find("setting_panel")->getComponent<UIImage>();
    EXPECT_NEAR(image->color.a, 1.0f, 1e-4);
    click("close_setting");
    // Caught halfway: the panel must still exist here, since `image` from before the click is read
    // again. The further 0.2 s lets the closing end and the canvas go.
    game.run(0.1);
    EXPECT_LT(scaleOf("setting_panel"), 0.95f) << "closing shrinks it";
    EXPECT_LT(image->color.a, 0.9f) << "and fades it";
    game.run(0.2);
    EXPECT_EQ(game.find("setting_canvas"), nullptr);
  }
}

TEST_F(UiAnimationTest, TheOutOfHeartsPanelPopsOpen) {
  // Both values are stored before the menu loads, so it starts with no lives left.
  game.engine().store().setInt("life_player", 0);
  // Converted to a whole number first, because to_string on the double would write
  // "1767225600.000000".
  game.engine().store().setString("start_count_time", std::to_string(static_cast<long long>(kTestUtcStart)));
  game.loadScene("menu");
  game.run(0.2);
  click("start_button");
  ASSERT_NE(game.find("heart_panel"), nullptr);
  EXPECT_LT(scaleOf("heart_panel"), 0.75f);
  game.run(0.4);
  EXPECT_NEAR(scaleOf("heart_panel"), 1.0f, 1e-4);
}

// The same tap at 0.5 s wins level 1 and fails level 2, so the two rows differ in level and
// expected box.
struct OutcomeCase {
  const char* name;
  int level;
  const char* script;
  const char* box;
};

class OutcomePanelTest : public UiAnimationTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Runs one tick at a time until the box is found, for at most 12 s of the run, so that its scale
// is read while it is still opening.
TEST_P(OutcomePanelTest, ThePanelOfTheOutcomePopsOpen) {
  const OutcomeCase& c = GetParam();
  game.loadScene("level_" + std::to_string(c.level));
  game.applyActions(c.script);
  while (game.now() < 12 && !game.find(c.box)) game.run(1.0 / 60);
  ASSERT_NE(game.find(c.box), nullptr) << "the panel never showed";
  EXPECT_LT(scaleOf(c.box), 0.75f);
  auto [least, last] = scaleOver(c.box, 0.4);
  EXPECT_NEAR(last, 1.0f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, OutcomePanelTest,
    ::testing::Values(OutcomeCase{"win", 1, R"({"actions": [{"t": 0.5, "tap": "key1"}]})", "win_box"},
                      OutcomeCase{"fail", 2, R"({"actions": [{"t": 0.5, "tap": "key1"}]})", "fail_box"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiAnimationTest, AButtonGivesUnderAClickAndSpringsBack) {
  game.loadScene("menu");
  game.run(0.2);
  // Measured rather than taken as 1, so the limits below follow whatever scale the button has at
  // rest.
  const float rest = scaleOf("setting_button");
  click("setting_button");
  // The dip is brief, so the smallest sample shows the press and the last one shows the return.
  auto [least, last] = scaleOver("setting_button", 0.3);
  EXPECT_LT(least, rest * 0.9f);
  EXPECT_NEAR(last, rest, 1e-4);
}

/// The sum of the picture's colour values over a box, pixels.
long long pixelSum(const std::filesystem::path& png, int x0, int y0, int x1, int y1) {
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  // No real sum is negative, so -1 can only mean that the picture did not load.
  if (!loaded) return -1;
  // One fixed pixel layout, so that the shifts below find red, green and blue whatever the file's
  // own format.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  long long sum = 0;
  // The right and bottom edges are left out. The box must lie inside the picture, as nothing here
  // clips it.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Rows are stepped in bytes by the pitch, which may be more than four bytes times the width;
      // only then is the row read as 32-bit pixels.
      uint32_t v = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
      sum += ((v >> 16) & 255) + ((v >> 8) & 255) + (v & 255);
    }
  SDL_FreeSurface(s);
  return sum;
}

TEST_F(UiAnimationTest, TheTutorialHandMovesOnTheScreen) {
  // The pixel box below is meant for a picture of this size: its right edge, 540, is the full
  // width.
  Camera::setScreenSize({540, 1080});
  TempDir dir;
  game.loadScene("level_1");
  std::vector<long long> sums;
  for (double at : {0.2, 0.7, 1.1}) {
    // The listed times are moments of the run, not lengths, so the steps are 0.2, 0.5 and 0.4 s.
    game.run(at - game.now());
    auto file = dir.path() / ("hand_" + std::to_string(sums.size()) + ".png");
    std::string error;
    ASSERT_TRUE(writeScreenshot(game.engine(), file.string(), error)) << error;
    // The band the hand travels through, right of the pin's handle, clear of the gold.
    sums.push_back(pixelSum(file, 300, 520, 540, 700));
  }
  ASSERT_GE(sums[0], 0);
  // A hand at rest would leave equal sums, so all three pairs must differ.
  EXPECT_NE(sums[0], sums[1]);
  EXPECT_NE(sums[1], sums[2]);
  EXPECT_NE(sums[0], sums[2]);
}

TEST(UiClipValidation, ABrokenOrMissingClipFileIsReported) {
  TempDir assets;
  assets.write("anim/ok.json", R"({"states": {"open": {"length": 0.2, "scale": [[0, 0.5], [0.2, 1]]}}})");
  // The second alpha key, at 0.1 s, comes before the first, at 0.2 s.
  assets.write("anim/bad.json", R"({"states": {"open": {"length": 0.2, "alpha": [[0.2, 1], [0.1, 0]]}}})");
  assets.write("scenes/s.json", R"({"name": "s", "objects": [{"name": "p", "components": [
      {"type": "UIAnimation", "clips": "ok"}, {"type": "UIAnimation", "clips": "gone"}]}]})");
  EngineConfig config;
  config.assetsDir = assets.path();
  Engine engine(config);
  auto errors = validateUiClips();
  // One error for the bad clip file, then one for the scene's reference to "gone"; "ok" adds none.
  // The count must hold before the two are indexed.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("anim/bad.json: states.open.alpha: keyframe times go backwards"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("scenes/s.json: UIAnimation.clips: no clip file 'anim/gone.json'"), std::string::npos)
      << errors[1];
}

}  // namespace
