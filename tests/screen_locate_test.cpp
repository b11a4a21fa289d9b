// Finding a named object on the screen: the point the browser test clicks must reach the same
// button or pin a player's finger would.
#include <gtest/gtest.h>

#include "app/screen_locate.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/render/render_ui.h"
#include "test_support.h"

namespace {

class ScreenLocateTest : public GameTest {
 protected:
  void SetUp() override { Camera::setScreenSize({540, 1080}); }
  void TearDown() override { Camera::setScreenSize({540, 1080}); }
};

TEST_F(ScreenLocateTest, AUiButtonIsFoundWhereItsPressLands) {
  game.loadScene("menu");
  installUiHitTest(game.engine());
  // A screen of another shape than the reference: the letterboxed layout still lines up.
  Camera::setScreenSize({390, 844});
  if (Camera* cam = Camera::main()) cam->viewport = fitViewport({390, 844});
  Vec2 at;
  ASSERT_TRUE(locateOnScreen(game.engine(), "start_button", at));
  UIHit hit = hitTestUI(game.engine(), at, Camera::screenSize());
  ASSERT_NE(hit.button, nullptr);
  EXPECT_EQ(hit.button->name, "start_button");
}

TEST_F(ScreenLocateTest, APressAtAWorldObjectsPointPullsThePin) {
  game.loadScene("level_1");
  installUiHitTest(game.engine());
  game.run(0.5);
  Vec2 at;
  ASSERT_TRUE(locateOnScreen(game.engine(), "key1", at));
  game.engine().input().queuePress(at);
  game.run(0.02);
  game.engine().input().queueRelease(at);
  game.run(6);
  EXPECT_EQ(game.outcome(), "win");
}

TEST_F(ScreenLocateTest, NothingActiveByThatNameIsNotFound) {
  game.loadScene("menu");
  Vec2 at{-1, -1};
  EXPECT_FALSE(locateOnScreen(game.engine(), "no_such_object", at));
  // The win panel exists in a level but is hidden until the level is won.
  game.loadScene("level_1");
  EXPECT_FALSE(locateOnScreen(game.engine(), "win_title", at));
}

}  // namespace
