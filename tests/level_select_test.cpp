// The level choice: reached from the menu and back, one button per level, those beyond the
// furthest level reached locked; the menu's start still plays the furthest level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/scene_object.h"
#include "platform/store.h"
#include "screens/load_new_scene.h"
#include "test_support.h"

namespace {

class LevelSelectTest : public ::testing::Test {
 protected:
  LevelSelectTest() : game(options()) {}
  static GameOptions options() {
    GameOptions o;
    o.tempDataDir = true;
    return o;
  }
  /// Clicks a button by name and gives the slowest fade (101 steps) time to end.
  void click(const std::string& button) {
    game.applyActions(R"({"actions": [{"t": )" + std::to_string(game.now() + 0.05) +
                      R"(, "click": ")" + button + R"("}]})");
    game.run(2.5);
  }
  std::string scene() { return game.engine().scenes().activeSceneName(); }
  /// Opens the level choice from the menu with `unlocked` levels reached.
  void openWith(int unlocked) {
    game.engine().store().setInt("unlock_level", unlocked);
    game.engine().store().setInt("current_level", 2);
    game.loadScene("menu");
    game.run(0.2);
    click("levels_button");
    ASSERT_EQ(scene(), "level_select");
  }
  GameHarness game;
};

TEST_F(LevelSelectTest, NinetyButtonsOneLevelEachLockedBeyondTheFurthestReached) {
  openWith(4);
  std::set<std::string> destinations;
  for (SceneObject* o : game.engine().scene().allObjects()) {
    auto* b = o->getComponent<load_new_scene>();
    if (b && b->name_new_level.rfind("level_", 0) == 0) destinations.insert(b->name_new_level);
  }
  EXPECT_EQ(destinations.size(), 90u);
  EXPECT_TRUE(destinations.count("level_1") && destinations.count("level_90"));

  struct Case {
    int level;
    bool open;
  };
  // Levels 1 to 4 are reached; 5 to 8 are shipped but not reached; 9 on are not shipped here.
  for (Case c : {Case{1, true}, Case{4, true}, Case{5, false}, Case{8, false}, Case{90, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    SceneObject* button = game.find("level_button_" + std::to_string(c.level));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getComponent<UIButton>()->interactable, c.open);
    SceneObject* lock = button->findChild("level_button_" + std::to_string(c.level) + "_lock", true);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->activeSelf(), !c.open);
  }

  click("level_button_7");
  EXPECT_EQ(scene(), "level_select") << "a locked level does not load";
  click("level_button_3");
  EXPECT_EQ(scene(), "level_3") << "an open one does, whatever level was played last";
}

TEST_F(LevelSelectTest, BackToTheMenuWhoseStartStillPlaysTheFurthestLevel) {
  openWith(5);
  click("back_button");
  ASSERT_EQ(scene(), "menu");
  click("start_button");
  EXPECT_EQ(scene(), "level_5");
}

}  // namespace
