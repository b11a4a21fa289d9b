// Scene loading by name: at once, in the background held back or allowed, progress, refusals of
// anything but an existing scene, and objects that survive a load.
#include <gtest/gtest.h>

#include "loader_probe.h"
#include "platform/scene_manager.h"
#include "platform/trace.h"
#include "test_support.h"

namespace {

// Drives the scene manager over a folder of fixture scenes, with every test starting from alpha. A
// request only registers a load; the switch happens inside a later engine step, so the tests step
// by hand and look at the state before and after. Results are read from the active scene name,
// from which objects can be found, and from the traced scene and log events. Refused names go
// through a parameterised fixture built on the same base.
class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() : game(options()) { game.loadScene("alpha"); }
  // Static because it is called in the constructor's initialiser list, before game exists.
  static GameOptions options() {
    GameOptions o;
    o.assetsDir = fixturePath("scene_manager");
    return o;
  }
  SceneManager& scenes() { return game.engine().scenes(); }
  std::string active() { return scenes().activeSceneName(); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) game.engine().step();
  }
  // Scene names in the order they were switched to. The alpha loaded by the constructor is the
  // first entry.
  std::vector<std::string> sceneEvents() {
    std::vector<std::string> names;
    for (auto& e : game.trace("scene")) names.push_back(e.value("name", ""));
    return names;
  }
  GameHarness game;
};

TEST_F(SceneManagerTest, LoadSceneSwitchesAtTheNextTick) {
  ASSERT_EQ(active(), "alpha");
  ASSERT_TRUE(scenes().loadScene("beta"));
  EXPECT_EQ(active(), "alpha") << "the switch waits for step 1 of the next tick";
  EXPECT_TRUE(game.find("alpha_thing"));
  step();
  EXPECT_EQ(active(), "beta");
  EXPECT_TRUE(game.find("beta_thing"));
  EXPECT_FALSE(game.find("alpha_thing"));
  EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(SceneManagerTest, HeldBackLoadWaitsAtNinetyPercentUntilAllowed) {
  // Three ticks share the first nine tenths of the progress, so each adds 0.3: 0, 0.3, 0.6, then
  // 0.9. The last tenth belongs to the switch itself.
  scenes().loadTicks = 3;
  auto load = scenes().loadSceneAsync("beta", false);
  ASSERT_TRUE(load);
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  step();
  EXPECT_NEAR(load->progress(), 0.3f, 1e-5);
  step();
  EXPECT_NEAR(load->progress(), 0.6f, 1e-5);
  // Far more steps than the load needs, to show that progress stops at 0.9 while activation is
  // held back.
  step(10);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(active(), "alpha");
  load->allowSceneActivation = true;
  EXPECT_EQ(active(), "alpha") << "allowing takes effect at the next step 1";
  step();
  EXPECT_EQ(active(), "beta");
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

TEST_F(SceneManagerTest, AllowedLoadSwitchesAsSoonAsItIsReady) {
  scenes().loadTicks = 3;
  auto load = scenes().loadSceneAsync("beta");
  ASSERT_TRUE(load);
  step(2);
  EXPECT_EQ(active(), "alpha");
  // The third tick completes the load and switches in the same step; no extra tick lies between.
  step();
  EXPECT_EQ(active(), "beta");
  EXPECT_TRUE(load->isDone());
}

TEST_F(SceneManagerTest, ANewRequestReplacesThePendingOne) {
  auto first = scenes().loadSceneAsync("beta", false);
  // Both requests name the same scene, so what is replaced is the request, not the scene name. The
  // first handle can still be used by its holder after being dropped.
  auto second = scenes().loadSceneAsync("beta", false);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->isDropped());
  first->allowSceneActivation = true;
  step(5);
  EXPECT_EQ(active(), "alpha") << "the replaced load never switches";
  second->allowSceneActivation = true;
  step();
  EXPECT_EQ(active(), "beta");
  // A single beta entry shows that the two requests led to one switch.
  EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"alpha", "beta"}));
}

// Some names are refused for their form, such as path characters, an extension, a space or a line
// break. Others look plain and must fail as well: ALPHA differs from alpha only in case.
const char* const kRefused[] = {"../alpha", "alpha/../beta", "alpha.json", "", "level 1", "/etc/passwd",
                                "missing", "ALPHA", "broken", "misnamed", "alpha\nbeta"};

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedSceneTest : public SceneManagerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedSceneTest, IsRefusedWithALogLineAndTheSceneStays) {
  std::string name = GetParam();
  size_t logsBefore = game.trace("log").size();
  EXPECT_FALSE(scenes().loadScene(name));
  EXPECT_EQ(scenes().loadSceneAsync(name), nullptr);
  EXPECT_EQ(game.trace("log").size(), logsBefore + 2) << "one log line per refusal";
  // Gives a load wrongly left pending by a refused request the time to show itself.
  step(5);
  EXPECT_EQ(active(), "alpha");
  EXPECT_TRUE(game.find("alpha_thing"));
}

// Without a name generator the tests are numbered, as names like "../alpha" are not allowed in
// test names.
INSTANTIATE_TEST_SUITE_P(Names, RefusedSceneTest, ::testing::ValuesIn(kRefused));

TEST_F(SceneManagerTest, BrokenSceneLogLineNamesTheFault) {
  EXPECT_FALSE(scenes().loadScene("broken"));
  auto logs = game.trace("log");
  ASSERT_FALSE(logs.empty());
  std::string line = logs.back().value("line", "");
  EXPECT_NE(line.find("broken"), std::string::npos) << line;
  EXPECT_NE(line.find("NoSuchComponent"), std::string::npos) << line;
}

TEST_F(SceneManagerTest, ObjectsMarkedToSurviveMoveIntoTheNextScene) {
  SceneObject* keeper = game.find("alpha_thing");
  ASSERT_TRUE(keeper);
  keeper->dontDestroyOnLoad = true;
  // The handle tells the surviving object from a new one with the same name, which a search by
  // name cannot do once alpha is loaded again.
  Ref<SceneObject> handle(keeper);
  ASSERT_TRUE(scenes().loadScene("beta"));
  step();
  EXPECT_EQ(active(), "beta");
  EXPECT_TRUE(handle);
  EXPECT_EQ(game.find("alpha_thing"), handle.get());
  EXPECT_TRUE(game.find("beta_thing"));
  // And once more: it keeps surviving.
  ASSERT_TRUE(scenes().loadScene("alpha"));
  step();
  EXPECT_TRUE(handle);
  EXPECT_EQ(game.engine().findAllWithTag("Untagged").size(), 2u) << "the survivor and the new alpha_thing";
}

}  // namespace
