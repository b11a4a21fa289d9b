// What animators move besides their own drawing: objects switched on and off by animator states,
// objects carried by rig parts (a thrower's stone), and rig looks that re-dress another rig.
#include <gtest/gtest.h>

#include <cmath>

#include <box2d/box2d.h>

#include "characters/PlayerManager.h"
#include "characters/Player_Move.h"
#include "platform/physics/physics.h"
#include "platform/render/render_art_library.h"
#include "platform/render/render_components.h"
#include "platform/render/render_part_follower.h"
#include "platform/render/render_state_objects.h"
#include "test_support.h"

namespace {

constexpr double kTick = Engine::kTickSeconds;

/// An assets folder with one rig: an arm whose "hand" sits one unit right of its shoulder; "swing"
/// turns the shoulder from 0 to 90 degrees in one second, evenly.
class ArmAssets {
 public:
  ArmAssets() {
    dir.write("art/palette.json", R"({"outline": "#201810", "red": "#ff0000", "blue": "#0000ff"})");
    dir.write("art/dot.json", R"({"shapes": [{"type": "circle", "radius": 0.1, "fill": "red"}]})");
    dir.write("art/dot_blue.json", R"({"shapes": [{"type": "circle", "radius": 0.1, "fill": "blue"}]})");
    dir.write("art/arm.rig.json", R"({
      "parts": [{"name": "shoulder", "sprite": "dot"},
                {"name": "hand", "sprite": "dot", "parent": "shoulder", "pivot": [1, 0]}],
      "clips": {"hold": {"length": 1, "keys": {}},
                "swing": {"length": 1, "loop": false, "ease": "linear",
                          "keys": {"shoulder": {"rotation": [[0, 0], [1, 90]]}}}},
      "states": {"hold": "hold", "swing": "swing"}})");
  }
  GameOptions options() const {
    GameOptions o;
    o.assetsDir = dir.path();
    return o;
  }
  TempDir dir;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

// ---- objects switched by animator states ----------------------------------------------------

class StateObjectsTest : public GameTest {
 protected:
  void SetUp() override {
    game.loadSceneJson(R"({"name": "t", "objects": [
      {"name": "hero", "components": [
         {"type": "AnimatorStateObjects", "states": ["armed", "armed_run"],
          "objects": ["sword", "gear/badge", "no_such_child"]}],
       "children": [
         {"name": "look", "components": [{"type": "Animator", "defaultState": "idle"}]},
         {"name": "sword", "tag": "Weapon_On_PLayer"},
         {"name": "gear", "children": [{"name": "badge", "active": false}]}]}]})");
    hero = game.find("hero");
    animator = hero->findChild("look")->getComponent<Animator>();
    sword = hero->findChild("sword", true);
    badge = hero->findChildPath("gear/badge", true);
  }
  bool armed() { return game.engine().findWithTag("Weapon_On_PLayer") != nullptr; }

  SceneObject* hero = nullptr;
  Animator* animator = nullptr;
  SceneObject* sword = nullptr;
  SceneObject* badge = nullptr;
};

TEST_F(StateObjectsTest, TheListedStatesShowTheObjectsAndEveryOtherStateHidesThem) {
  // The first tick applies the state the animator starts in: the sword placed active goes.
  game.run(kTick);
  EXPECT_FALSE(sword->activeSelf());
  EXPECT_FALSE(armed());

  // A state played during a tick is applied within that tick, before the next one's rules.
  animator->play("armed");
  EXPECT_FALSE(armed());
  game.run(kTick);
  EXPECT_TRUE(sword->activeSelf());
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_TRUE(armed());

  animator->play("armed_run");  // another listed state keeps them
  game.run(kTick);
  EXPECT_TRUE(armed());

  animator->play("idle");
  game.run(kTick);
  EXPECT_FALSE(sword->activeSelf());
  EXPECT_FALSE(badge->activeSelf());

  // The trace tells each switch once: the sword off at the start, both on, both off.
  std::vector<std::string> told;
  for (auto& e : game.trace("activate"))
    told.push_back(e["object"].get<std::string>() + (e["active"].get<bool>() ? " on" : " off"));
  EXPECT_EQ(told, (std::vector<std::string>{"sword off", "sword on", "badge on", "sword off", "badge off"}));
}

TEST_F(StateObjectsTest, BetweenChangesOfStateCodeMaySwitchTheObjects) {
  animator->play("armed");
  game.run(kTick);
  sword->setActive(false);  // a rule takes the sword away while the pose stays
  game.run(0.5);
  EXPECT_FALSE(sword->activeSelf());
  EXPECT_TRUE(badge->activeSelf());
  animator->play("idle");
  animator->play("armed");  // back within one tick: no change of state is seen, nothing switches
  game.run(kTick);
  EXPECT_FALSE(sword->activeSelf());
}

// The player shows the held sword, and so is armed, exactly in its three sword states.
TEST_F(GameTest, ThePlayerIsArmedInItsSwordStatesOnly) {
  game.loadSceneJson(R"({"name": "t", "objects": [
    {"name": "ground", "position": [0, -1], "components": [{"type": "BoxCollider", "size": [8, 0.5]}]},
    {"template": "characters/player", "position": [0, 0]}]})");
  game.run(0.1);
  Player_Move* move = PlayerManager::player_move.get();
  ASSERT_NE(move, nullptr);
  auto armed = [&] { return game.engine().findWithTag("Weapon_On_PLayer") != nullptr; };
  EXPECT_FALSE(armed());
  move->player_collect_Weapon();  // "41_ Sword"
  game.run(kTick);
  EXPECT_TRUE(armed());
  move->moveRight_sword();  // "45_ Run Sword"
  game.run(0.2);
  EXPECT_TRUE(armed());
  move->stopMove();  // "01_ Idle": the sword is put away
  game.run(kTick);
  EXPECT_FALSE(armed());
  move->stopMove_Sword();
  game.run(kTick);
  move->player_Fight_Boss();  // "42_SwordAttack"
  game.run(kTick);
  EXPECT_TRUE(armed());
  move->player_Get_Die();  // "38_ Dead"
  game.run(kTick);
  EXPECT_FALSE(armed());
}

// ---- objects carried by rig parts ------------------------------------------------------------

class FollowerTest : public ::testing::Test {
 protected:
  void load(const std::string& release) {
    game.loadSceneJson(R"({"name": "t", "objects": [
      {"id": "arm", "name": "arm", "position": [2, 0],
       "components": [{"type": "RigRenderer", "rig": "arm"}, {"type": "Animator", "defaultState": "hold"}]},
      {"name": "stone", "position": [2, 0],
       "components": [{"type": "Rigidbody", "bodyType": "kinematic"},
                      {"type": "CircleCollider", "radius": 0.1, "isTrigger": true},
                      {"type": "RigPartFollower", "target": {"ref": "arm"}, "part": "hand")" +
                      release + R"(}]}]})");
    arm = game.find("arm");
    stone = game.find("stone");
  }
  Vec2 at() { return stone->position().xy(); }
  Animator* animator() { return arm->getComponent<Animator>(); }

  ArmAssets assets;
  GameHarness game{assets.options()};
  SceneObject* arm = nullptr;
  SceneObject* stone = nullptr;
};

TEST_F(FollowerTest, TheObjectTakesThePartsPoseEveryTickAndTheBodyGoesWithIt) {
  load("");
  game.run(kTick);
  EXPECT_NEAR(at().x, 3, 1e-4);
  EXPECT_NEAR(at().y, 0, 1e-4);
  // Facing the other way mirrors the part, and the stone with it.
  arm->setLocalScale({-1, 1, 1});
  game.run(kTick);
  EXPECT_NEAR(at().x, 1, 1e-4);
  arm->setLocalScale({1, 1, 1});

  animator()->play("swing");
  game.run(0.5);
  // Half a second into the swing the shoulder has turned 45 degrees.
  double turned = 3.14159265358979 / 4;
  EXPECT_NEAR(at().x, 2 + std::cos(turned), 1e-3);
  EXPECT_NEAR(at().y, std::sin(turned), 1e-3);
  EXPECT_NEAR(stone->rotation(), 45, 0.05);
  // The swing ends and holds; the kinematic body has travelled there with the object, so what
  // it passed through was touched headless.
  game.run(0.7);
  EXPECT_NEAR(at().x, 2, 1e-4);
  EXPECT_NEAR(at().y, 1, 1e-4);
  b2Vec2 p = stone->getComponent<Rigidbody>()->body()->GetPosition();
  EXPECT_NEAR(p.x, 2, 1e-3);
  EXPECT_NEAR(p.y, 1, 1e-3);
  EXPECT_FALSE(stone->getComponent<RigPartFollower>()->released());
}

TEST_F(FollowerTest, ReleasedItFliesOnWithThePartsVelocityUnderGravity) {
  load(R"(, "releaseState": "swing", "releaseTime": 0.5)");
  game.run(kTick);
  animator()->play("swing");
  game.run(0.5 - 2 * kTick);
  auto* follower = stone->getComponent<RigPartFollower>();
  EXPECT_FALSE(follower->released());
  for (int i = 0; i < 3 && !follower->released(); ++i) game.run(kTick);  // at 0.5 s, give or take rounding
  ASSERT_TRUE(follower->released());
  // Let go at 45 degrees: the hand moves at a quarter turn a second on a radius of one, along
  // the tangent (-sin 45, cos 45).
  Vec2 letGo = at();
  EXPECT_NEAR(letGo.x, 2 + std::cos(3.14159265358979 / 4), 1e-3);
  game.run(kTick);
  Rigidbody* body = stone->getComponent<Rigidbody>();
  EXPECT_EQ(body->bodyType, BodyType::Dynamic);
  double speed = 3.14159265358979 / 2;
  EXPECT_NEAR(body->velocity().x, -speed * std::sqrt(0.5), 0.03);
  EXPECT_NEAR(body->velocity().y, speed * std::sqrt(0.5) - 9.81 * kTick, 0.05);
  // The arm swings on; the stone is its own now and falls.
  game.run(1.0);
  EXPECT_LT(at().y, letGo.y - 1.0);
  EXPECT_LT(at().x, letGo.x - 0.8);
  // A new swing does not take it back.
  animator()->play("hold");
  animator()->play("swing");
  Vec2 before = at();
  game.run(0.2);
  EXPECT_LT(at().y, before.y);
}

TEST_F(FollowerTest, NoTargetNoRigOrNoPartLeavesTheObjectWhereItIs) {
  load(R"(, "releaseState": "swing", "releaseTime": 0.5)");
  game.run(kTick);
  // A part the rig does not have: the follower does nothing (and says so once in the log).
  stone->getComponent<RigPartFollower>()->part = "elbow";
  arm->setPosition({0, 0, 0});
  game.run(0.2);
  EXPECT_NEAR(at().x, 3, 1e-4);
  // The target removed (a thrower gone with its stone in hand): nothing breaks.
  game.engine().destroy(arm);
  game.run(kTick);
  stone->getComponent<RigPartFollower>()->part = "hand";
  game.run(0.5);
  EXPECT_NEAR(at().x, 3, 1e-4);
  EXPECT_FALSE(stone->getComponent<RigPartFollower>()->released());
}

// ---- what validate says of them -----------------------------------------------------------------

TEST(AnimatedObjectsValidation, MisspeltStatesPathsAndPartsAreReported) {
  ArmAssets assets;
  assets.dir.write("templates/hero.json", R"({"name": "hero", "components": [
      {"type": "RigRenderer", "rig": "arm"}, {"type": "Animator", "defaultState": "hold"},
      {"type": "AnimatorStateObjects", "states": ["swing", "swnig"], "objects": ["gear/badge", "gear/bdage"]}],
    "children": [{"name": "gear", "children": [{"name": "badge"}]}]})");
  assets.dir.write("templates/pebble.json", R"({"name": "pebble", "components": [
      {"type": "RigPartFollower", "part": "hand", "releaseState": "swing"}]})");
  assets.dir.write("scenes/a.json", R"({"name": "a", "objects": [
      {"id": "h", "template": "hero"},
      {"template": "pebble", "components": {"RigPartFollower": {"target": {"ref": "h"}}}},
      {"name": "bad", "components": [{"type": "RigPartFollower", "target": {"ref": "h"}, "part": "elbow",
                                      "releaseState": "thorw"}]}]})");
  ProcessResult r = runPinfall({"validate", "--assets", assets.dir.path().string()});
  std::string all = r.out + r.err;
  EXPECT_EQ(r.exitCode, 1) << all;
  for (const char* line : {
           "templates/hero.json: object 'hero': AnimatorStateObjects.states: the rig 'arm' has no clip for the state 'swnig'",
           "templates/hero.json: object 'hero': AnimatorStateObjects.objects: no object 'gear/bdage' below it",
           "scenes/a.json: object 'bad': RigPartFollower.part: the rig 'arm' has no part 'elbow'",
           "scenes/a.json: object 'bad': RigPartFollower.releaseState: the rig 'arm' has no clip for the state 'thorw'"})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n got: " << all;
  // What is right is not reported: the listed state, path, and the pebble's part from its template.
  EXPECT_EQ(all.find("'swing'"), std::string::npos) << all;
  EXPECT_EQ(all.find("gear/badge'"), std::string::npos) << all;
  EXPECT_EQ(all.find("object 'pebble'"), std::string::npos) << all;
}

// ---- rig looks --------------------------------------------------------------------------------

TEST(RigLooks, ALookTakesTheRigsPartsAndClipsWithItsOwnSprites) {
  ArmAssets assets;
  assets.dir.write("art/arm_blue.rig.json", R"({"look": "arm", "sprites": {"hand": "dot_blue"}})");
  ArtLibrary lib(assets.dir.path() / "art");
  EXPECT_EQ(joined(lib.checkAll()), "");
  const Rig* look = lib.rig("arm_blue");
  ASSERT_NE(look, nullptr);
  ASSERT_EQ(look->parts.size(), 2u);
  EXPECT_EQ(look->parts[0].sprite, "dot");
  EXPECT_EQ(look->parts[1].sprite, "dot_blue");
  EXPECT_NEAR(look->pose("swing", 1)[1].apply({0, 0}).y, 1, 1e-4);
}

TEST(RigLooks, BrokenLooksNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"look": "arm", "sprites": {"elbow": "dot"}})", "art/l.rig.json: sprites.elbow: the rig 'arm' has no part named 'elbow'"},
      {R"({"look": "leg"})", "art/l.rig.json: look: no usable rig 'leg'"},
      {R"({"look": "../arm"})", "look: expected the name of a rig file"},
      {R"({"look": "arm_blue"})", "'arm_blue' is itself a look"},
      {R"({"look": "arm", "parts": []})", "art/l.rig.json: parts: unknown field"},
      {R"({"look": "arm", "sprites": {"hand": "ghost"}})", "parts.hand.sprite: no sprite named 'ghost'"},
  };
  for (const Case& c : cases) {
    ArmAssets assets;
    assets.dir.write("art/arm_blue.rig.json", R"({"look": "arm", "sprites": {"hand": "dot_blue"}})");
    assets.dir.write("art/l.rig.json", c.text);
    ArtLibrary lib(assets.dir.path() / "art");
    std::string errors = joined(lib.checkRig("l"));
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << "\n got: " << errors;
  }
}

}  // namespace
