// Headless screenshots, frame after frame, with an ad banner on screen: the scene's text and the
// overlay's text share one font library, which must outlive every frame that uses it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ads/ad_network.h"
#include "platform/engine.h"
#include "platform/render/render_screenshot.h"

namespace {
TEST(ScreenshotOverlay, SeveralScreenshotsWithABannerOnScreen) {
  EngineConfig config;
  config.assetsDir = PINFALL_ASSETS_DIR;
  Engine engine(config);
  auto banner = engine.ads().createBanner("unit-banner");
  banner->load(AdRequest{});
  banner->show();
  for (int i = 0; i < 120; ++i) engine.step();
  auto dir = std::filesystem::path(PINFALL_TEST_TEMP);
  std::filesystem::create_directories(dir);
  for (int shot = 0; shot < 3; ++shot) {
    std::string error;
    auto file = dir / ("overlay_" + std::to_string(shot) + ".png");
    ASSERT_TRUE(writeScreenshot(engine, file.string(), error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    engine.step();
  }
}
}  // namespace
