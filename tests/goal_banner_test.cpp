// The goal banner of the heads-up display: a level with a goal of its own shows its text and its
// own icon, every other level the treasure and the star.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/render_components.h"
#include "platform/scene_object.h"
#include "test_support.h"

namespace {

struct GoalCase {
  int level;
  const char* text;
  const char* icon;
};

class GoalBannerTest : public GameTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalBannerTest, TheBannerShowsTheLevelsGoalWithItsIcon) {
  const GoalCase& c = GetParam();
  game.loadSceneJson(R"({"name": "level_)" + std::to_string(c.level) +
                     R"(", "objects": [{"template": "frame/level_frame"}]})");
  game.run(0.1);
  SceneObject* text = game.engine().findWithTag("target_level_text");
  SceneObject* icon = game.engine().findWithTag("icon_title_top");
  ASSERT_TRUE(text && icon);
  EXPECT_EQ(text->getComponent<UIText>()->text, c.text);
  EXPECT_EQ(icon->getComponent<UIImage>()->sprite, c.icon);
}

INSTANTIATE_TEST_SUITE_P(Levels, GoalBannerTest,
                         ::testing::Values(GoalCase{2, "GET THE TREASURE", "ui_star"},
                                           GoalCase{11, "Save the girl", "icon_goal"},
                                           GoalCase{23, "KILL THE GOLBINS", "icon_goal"}),
                         [](const auto& info) { return "level_" + std::to_string(info.param.level); });

}  // namespace
