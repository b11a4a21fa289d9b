// Action scripts drive the pointer the way a finger would: a tap is a press and, a tick later, a
// release on the object; a swipe holds the pointer and moves it along its path tick by tick.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/template_library.h"
#include "test_support.h"

namespace {

// Plays timed action scripts against a tiny scene and reads back what the engine's pointer does,
// then tests the script parser on its own. The fixture builds its world from inline JSON, one
// target object and one camera, and owns the harness through which scripts are applied and time is
// advanced. A pointer test applies its script first, runs the game in chosen slices and checks the
// input state between them, so the order of runs and checks is part of the test. The parser tests
// need no game: they hand JSON straight to parseActionScript and look at the result or at the text
// of the LoadError.
class ActionScriptTest : public ::testing::Test {
 protected:
  ActionScriptTest() : game(options()) {
    game.loadSceneJson(R"({"objects": [{"name": "thing", "position": [1, 2]},
                                       {"name": "cam", "position": [0, 0, -10]}]})");
    game.find("cam")->addComponent<Camera>();
  }
  // Static because the constructor's initialiser list calls it to build the game member, before
  // the fixture is fully constructed.
  static GameOptions options() {
    GameOptions o;
    o.assetsDir = fixturePath("loader");
    return o;
  }
  Input& input() { return game.engine().input(); }
  GameHarness game;
};

TEST_F(ActionScriptTest, TapPressesOnTheObjectAndReleasesOneTickLater) {
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "thing"}]})");
  game.run(0.5);
  EXPECT_FALSE(input().pointerHeld()) << "nothing before its time";
  // The tap is due at 0.5 s, yet running exactly 0.5 s leaves it undone; the press shows after one
  // further tick of 1/60 s and the release after the next.
  game.run(1.0 / 60);
  EXPECT_TRUE(input().pointerHeld());
  Vec2 world = input().pointerWorldPosition();
  EXPECT_NEAR(world.x, 1, 1e-3);
  EXPECT_NEAR(world.y, 2, 1e-3);
  game.run(1.0 / 60);
  EXPECT_FALSE(input().pointerHeld());
}

TEST_F(ActionScriptTest, SwipeHoldsThePointerAlongItsPath) {
  game.applyActions(R"({"actions": [{"t": 1, "swipe": [[-1, 0], [0, 0], [0, 1]], "duration": 0.5}]})");
  game.run(1.0 + 1.0 / 60);
  ASSERT_TRUE(input().pointerHeld());
  EXPECT_NEAR(input().pointerWorldPosition().x, -1, 1e-3);
  // Half way along a path 2 units long: the corner.
  game.run(0.25);
  EXPECT_TRUE(input().pointerHeld());
  // The path has two legs of 1 unit and takes 0.5 s, so the pointer moves 4 units a second, or
  // about 0.067 a tick. The tolerance of 0.1 therefore allows the pointer to be one tick away from
  // the corner.
  EXPECT_NEAR(input().pointerWorldPosition().x, 0, 0.1);
  EXPECT_NEAR(input().pointerWorldPosition().y, 0, 0.1);
  game.run(0.25 + 1.0 / 60);
  EXPECT_FALSE(input().pointerHeld());
  // Letting go does not reset the position: it stays at the last point of the path, (0, 1).
  EXPECT_NEAR(input().pointerWorldPosition().x, 0, 1e-3);
  EXPECT_NEAR(input().pointerWorldPosition().y, 1, 1e-3);
}

TEST_F(ActionScriptTest, ActionOnAMissingObjectIsLoggedAndSkipped) {
  // Neither press has a release after it, so a pointer still held at 0.2 s can only come from the
  // second action.
  game.applyActions(R"({"actions": [{"t": 0, "press": "nobody"}, {"t": 0.1, "press": [0, 0]}]})");
  game.run(0.2);
  auto logs = game.trace("log");
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.front().value("line", "").find("no active object named 'nobody'"), std::string::npos);
  EXPECT_TRUE(input().pointerHeld()) << "the later press on a point still happens";
}

struct BadScript {
  const char* script;
  const char* fragment;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

// FAIL records the failure and returns from the test, so the catch block runs just for a refusal.
// An exception of another type is not caught here and fails the test through the framework.
TEST_P(BadScriptTest, IsRefusedNamingTheAction) {
  try {
    parseActionScript(nlohmann::json::parse(GetParam().script), "s.json");
    FAIL() << "accepted";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().fragment), std::string::npos) << e.what();
  }
}

// Each fragment is matched as a substring, so a case pins just the part of the message it cares
// about. Action numbers count from zero: the unknown key 'hold' sits in the second entry and is
// reported as action #1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTest,
    ::testing::Values(BadScript{R"({"acts": []})", "s.json: an action script is"},
                      BadScript{R"({"actions": [], "speed": 2})", "s.json: unknown key 'speed'"},
                      BadScript{R"({"actions": [{"tap": "a"}]})", "action #0: 't'"},
                      BadScript{R"({"actions": [{"t": -1, "tap": "a"}]})", "action #0: 't'"},
                      BadScript{R"({"actions": [{"t": 1}]})", "action #0: no action"},
                      BadScript{R"({"actions": [{"t": 1, "tap": "a", "click": "b"}]})", "more than one"},
                      BadScript{R"({"actions": [{"t": 1, "tap": 3}]})", "'tap' must be an object name"},
                      BadScript{R"({"actions": [{"t": 1, "swipe": [[0, 0]]}]})", "at least two"},
                      BadScript{R"({"actions": [{"t": 1, "swipe": [[0, 0], [1, 1]], "duration": 0}]})",
                                "'duration' must be"},
                      BadScript{R"({"actions": [{"t": 1, "tap": "a", "duration": 1}]})",
                                "'duration' belongs to a swipe"},
                      BadScript{R"({"actions": [{"t": 1, "key_up": "enter"}]})", "'key_up' must be"},
                      BadScript{R"({"actions": [{"t": 0, "tap": "a"}, {"t": 1, "hold": "a"}]})",
                                "action #1: unknown key 'hold'"},
                      // Numbers that would make a run endless or reach past the world.
                      BadScript{R"({"actions": [{"t": 1e300, "tap": "a"}]})", "from 0 to 3600"},
                      BadScript{R"({"actions": [{"t": 1, "tap": [0, 1e30]}]})", "'tap' must be an object name or an [x, y] world point (from -10000"},
                      BadScript{R"({"actions": [{"t": 1, "swipe": [[0, 0], [1e20, 1]]}]})", "'swipe' must be"},
                      BadScript{R"({"actions": [{"t": 1, "swipe": [[0, 0], [1, 1]], "duration": 1e9}]})",
                                "at most 60"}));

TEST(ActionScriptParse, SortsByTimeAndEndsAfterTheLastSwipe) {
  auto s = parseActionScript(nlohmann::json::parse(R"({"actions": [
      {"t": 3, "swipe": [[0, 0], [1, 0]], "duration": 0.5}, {"t": 1, "tap": "a"}]})"),
                             "s.json");
  ASSERT_EQ(s.actions.size(), 2u);
  // The tap at 1 s is listed second but comes first after sorting. The end time counts the swipe's
  // length, 3 + 0.5 = 3.5, and not just its start.
  EXPECT_EQ(s.actions[0].target, "a");
  EXPECT_DOUBLE_EQ(s.endTime(), 3.5);
}

}  // namespace
