// The presentation aids: the finger trail, the sorting-order setters, the tutorial record and the
// key-triggered effect, each in a small inline scene.
#include <gtest/gtest.h>

#include "platform/render/render_components.h"
#include "screens_support.h"

using namespace screens_test;
using nlohmann::json;

namespace {

json sprite(int order) { return {{"type", "SpriteRenderer"}, {"sprite", "spark"}, {"sortingOrder", order}}; }

struct PresentationTest : ::testing::Test {
  World world;
  void SetUp() override { world.boot(); }
  // Takes the list by value and adds a camera to it, so callers name only the objects they test.
  // The single step at the end lets the components start before the first check.
  void load(json objects, const std::string& name = "level_12") {
    objects.push_back({{"name", "Main Camera"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 6.4}}}}});
    world.engine().scenes().loadSceneJson({{"name", name}, {"objects", objects}});
    world.engine().step();
  }
  // Finds inactive objects as well, which these tests need for the hidden trail and effect. It
  // throws on a missing name instead of returning null, so the failure names the object.
  SceneObject& object(const std::string& name) {
    for (SceneObject* o : world.engine().scene().allObjects())
      if (o->name == name) return *o;
    throw std::runtime_error("no object " + name);
  }
};

TEST_F(PresentationTest, TrailFollowsOnlyAMovingFinger) {
  load({{{"name", "trail_driver"}, {"components", {{{"type", "touch_trail"}, {"trail", {{"ref", "trail"}}}}}}},
        {{"id", "trail"}, {"name", "trail"}, {"active", false}, {"position", {0, 0, -5}}}});
  Input& input = world.engine().input();
  Camera* camera = Camera::main();
  ASSERT_TRUE(camera);
  // Input is queued in screen coordinates, so the chosen world points are converted first and the
  // trail can then be compared with them in world units.
  const Vec2 a = camera->worldToScreen({1, 2});
  const Vec2 b = camera->worldToScreen({-1.5f, -2});

  input.queuePress(a);
  world.run(0.1);
  EXPECT_FALSE(object("trail").activeSelf()) << "a finger at rest shows no trail";

  input.queueMove(b);
  world.engine().step();
  SceneObject& trail = object("trail");
  ASSERT_TRUE(trail.activeSelf());
  EXPECT_NEAR(trail.position().x, -1.5f, 1e-3);
  EXPECT_NEAR(trail.position().y, -2.0f, 1e-3);
  // Only x and y follow the finger; the trail keeps its own depth of -5, not the camera's -10.
  EXPECT_NEAR(trail.position().z, -5.0f, 1e-3);

  input.queueRelease(b);
  world.engine().step();
  // A trail that still followed would go to x 1, so staying at -1.5 shows that movement without a
  // press is ignored.
  input.queueMove(a);  // the mouse moves with no button held
  world.run(0.1);
  EXPECT_NEAR(trail.position().x, -1.5f, 1e-3) << "it stays where the finger lifted";
}

TEST_F(PresentationTest, SortingOrderSetters) {
  load({{{"name", "character"},
         {"components", {{{"type", "control_layer"}}}},
         {"children",
          {{{"name", "body"}, {"components", {sprite(5)}}},
           {{"name", "hidden"}, {"active", false}, {"components", {sprite(2)}},
            {"children", {{{"name", "rig"}, {"components", {{{"type", "RigRenderer"}, {"rig", "player"}, {"sortingOrder", 1}}}}}}}}}}},
        {{"name", "cube"}, {"components", {sprite(0), {{"type", "sort_oder_cube"}, {"order", 7}}}}}});
  // The cube's order is already set after the one step made by the load, whereas the character's
  // setter has not yet acted.
  EXPECT_EQ(object("cube").getComponent<SpriteRenderer>()->sortingOrder, 7);
  EXPECT_EQ(object("body").getComponent<SpriteRenderer>()->sortingOrder, 5) << "the first pass waits 0.1 s";
  // Just over the 0.1 s wait, so the first pass has run. It must reach a direct child, an inactive
  // child and a rig nested under that inactive child.
  world.run(0.12);
  EXPECT_EQ(object("body").getComponent<SpriteRenderer>()->sortingOrder, 33);
  EXPECT_EQ(object("hidden").getComponent<SpriteRenderer>()->sortingOrder, 33) << "inactive ones too";
  EXPECT_EQ(object("rig").getComponent<RigRenderer>()->sortingOrder, 33);
  // A renderer changed meanwhile is put back on the next pass.
  object("body").getComponent<SpriteRenderer>()->sortingOrder = 1;
  world.run(0.12);
  EXPECT_EQ(object("body").getComponent<SpriteRenderer>()->sortingOrder, 33);
}

TEST_F(PresentationTest, TutorialIsRecordedAsSeenAtEveryStart) {
  // Set before the load because the record is written as the scene starts; the level number ends
  // up in the key checked below.
  world.store().setInt("current_level", 12);
  load({{{"name", "tutorial"}, {"tag", "canvas_huong_dan"}, {"components", {{{"type", "check_show_huong_dan"}}}}}});
  EXPECT_EQ(world.store().getInt("direction_level_12", 0), 1);
  EXPECT_TRUE(world.shown("tutorial"));
  // The second load starts with the record already at 1, so it shows that the record does not hide
  // the tutorial.
  load({{{"name", "tutorial"}, {"tag", "canvas_huong_dan"}, {"components", {{{"type", "check_show_huong_dan"}}}}}});
  EXPECT_TRUE(world.shown("tutorial")) << "shown again however often it was seen";
}

TEST_F(PresentationTest, SpaceShowsTheEffectUntilItIsOver) {
  // Both references name the same object, so the object that is shown is also the one whose
  // particles decide when it is hidden. It starts inactive and does not play on its own.
  load({{{"name", "launcher"},
         {"components", {{{"type", "PlayAnimOnKeyUp"}, {"mainProjectile", {{"ref", "boom"}}},
                          {"mainParticleSystem", {{"ref", "boom"}}}}}}},
        {{"id", "boom"},
         {"name", "boom"},
         {"active", false},
         {"components", {{{"type", "ParticleEffect"}, {"burst", 10}, {"lifetime", 0.3}, {"playOnAwake", false}}}}}});
  world.run(0.2);
  EXPECT_FALSE(object("boom").activeSelf());
  // A release alone is enough; no press of the key is queued before it.
  world.engine().input().queueKeyUp(Key::Space);
  world.engine().step();
  EXPECT_TRUE(object("boom").activeSelf());
  world.run(0.2);
  EXPECT_TRUE(object("boom").activeSelf());
  // The particles live 0.3 s: 0.2 s after the release the effect is still shown, and 0.4 s after
  // it is hidden.
  world.run(0.2);
  EXPECT_FALSE(object("boom").activeSelf());
  // Again on the next release.
  world.engine().input().queueKeyUp(Key::Space);
  world.engine().step();
  EXPECT_TRUE(object("boom").activeSelf());
}

}  // namespace
