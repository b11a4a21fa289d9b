// The window redraws only when the digest of what it would draw changes: every visible change must
// change it, and an untouched scene must not.
#include <gtest/gtest.h>

#include <functional>

#include "app/frame_digest.h"
#include "platform/render/render_components.h"
#include "platform/scene_object.h"
#include "test_support.h"

namespace {

// A small scene with one target for each kind of change tried below. The inactive "hidden" object
// exists so that showing it can be tested, and nothing here moves by itself, as the still check
// needs.
const char* const kScene = R"({
  "name": "still",
  "camera": {"size": 6.4, "position": [0, 0, -10]},
  "objects": [
    {"name": "chest", "position": [1.5, 0.75], "components": [{"type": "SpriteRenderer", "sprite": "chest_closed"}]},
    {"name": "hidden", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "chest_open"}]},
    {"name": "ui", "components": [{"type": "Canvas"}], "children": [
      {"name": "label", "components": [{"type": "UIRect", "size": [300, 80]}, {"type": "UIText", "text": "3"}]},
      {"name": "panel", "components": [{"type": "UIRect"}, {"type": "UIImage", "sprite": "ui_button"}]}
    ]}
  ]
})";

class FrameDigestTest : public GameTest {
 protected:
  // Captures the scene as it stands without advancing the game, so two calls in a row differ only
  // by what was done between them. The default size is the one the comparisons share.
  FrameDigest now(int w = 540, int h = 1080) {
    FrameDigest d;
    d.capture(game.engine(), w, h);
    return d;
  }
  template <class T>
  T* component(const std::string& object) {
    // The object must exist and carry a T: neither result is checked here or by the callers.
    return game.find(object)->getComponent<T>();
  }
};

TEST_F(FrameDigestTest, EveryVisibleChangeChangesItAndNothingElseDoes) {
  game.loadSceneJson(kScene);
  game.run(0.1);
  EXPECT_TRUE(now() == now()) << "an untouched scene must read the same twice";
  game.run(1.0);
  // Taken after 1.1 seconds and compared one second later, so a digest that included the clock
  // would fail here.
  FrameDigest still = now();
  game.run(1.0);
  EXPECT_TRUE(now() == still) << "time passing in a still scene changed the digest";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The lambdas look their objects up when called, not when the table is built. That is necessary
  // because the loop below restarts the game before each change, and a pointer taken now would be
  // stale by then.
  const Change changes[] = {
      {"moved", [&] { game.find("chest")->setPosition({1.6f, 0.75f, 0}); }},
      {"scaled", [&] { game.find("chest")->setLocalScale({1.1f, 1, 1}); }},
      {"turned", [&] { game.find("chest")->setRotation(5); }},
      {"tinted", [&] { component<SpriteRenderer>("chest")->color.a = 0.5f; }},
      {"another sprite", [&] { component<SpriteRenderer>("chest")->sprite = "chest_open"; }},
      {"hidden", [&] { game.find("chest")->setActive(false); }},
      {"shown", [&] {
         // Walks all objects to reach the inactive one by name.
         for (SceneObject* o : game.engine().scene().allObjects())
           if (o->name == "hidden") o->setActive(true);
       }},
      {"text", [&] { component<UIText>("label")->text = "2"; }},
      {"text colour", [&] { component<UIText>("label")->color = {1, 0, 0, 1}; }},
      {"image", [&] { component<UIImage>("panel")->color.a = 0.2f; }},
      {"ui size", [&] { component<UIRect>("panel")->size = {120, 100}; }},
      {"camera", [&] { Camera::main()->orthographicSize = 5; }},
  };
  for (const Change& c : changes) {
    // A fresh scene for each change keeps them apart: left in place, "hidden" would make the
    // chest's other changes invisible.
    game.restart();
    game.loadSceneJson(kScene);
    game.run(0.1);
    FrameDigest before = now();
    // No time runs between the two captures, so a difference can come only from this change.
    c.apply();
    EXPECT_FALSE(now() == before) << c.what;
  }
  // Both captures read the same scene, left by the last change; only the width differs.
  EXPECT_FALSE(now(540, 1080) == now(600, 1080)) << "a resized window";
}

}  // namespace
