// The enemy, girl and weapon templates as the rules find them: tags, bodies, trigger colliders,
// the animator states every controller plays, which way the art faces, and a thrower's stone
// thrown headless from its hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/render/render_art_library.h"
#include "platform/render/render_components.h"
#include "platform/render/render_part_follower.h"
#include "test_support.h"

namespace {

struct Character {
  const char* templatePath;
  const char* rootTag;
  const char* bodyTag;  ///< the child with the body trigger
  const char* headTag;  ///< the child with the head trigger ("" when none)
  std::vector<std::string> states;
  int facing;  ///< +1: the art faces right at a positive horizontal scale, -1: left
};

const std::vector<std::string> kBoss = {"Idle", "Run", "attack", "Death"};
const std::vector<std::string> kGoblin = {"ide", "run", "attack", "die"};
const std::vector<std::string> kThrower = {"ide", "Walk", "Attack", "Death"};
const std::vector<std::string> kSpider = {"ide", "walk", "attack", "die"};

const Character kCharacters[] = {
    {"enemies/boss", "Boss", "Boss_Body", "head_boss", kBoss, -1},
    {"enemies/boss2", "Boss", "Boss_Body", "head_boss", kBoss, -1},
    {"enemies/goblin", "Boss", "Boss_Body", "head_boss", kGoblin, -1},
    {"enemies/goblin2", "Boss2", "Boss_Body", "head_boss", kGoblin, -1},
    {"enemies/goblin3", "Boss3", "Boss_Body", "head_boss", kGoblin, -1},
    {"enemies/goblin4", "Boss4", "Boss_Body", "head_boss", kGoblin, -1},
    {"enemies/thrower", "boss_throw", "Boss_Body", "head_boss", kThrower, -1},
    {"enemies/thrower2", "boss_throw", "Boss_Body", "head_boss", kThrower, -1},
    {"enemies/spider", "Untagged", "tag_spider_boss", "head_boss", kSpider, +1},
    {"characters/girl", "Girl", "Girl_Body", "", {"idle", "fun", "jump", "die"}, +1},
};

SceneObject* childTagged(SceneObject* root, const std::string& tag) {
  for (SceneObject* c : root->children())
    if (c->tag == tag) return c;
  return nullptr;
}

bool hasTrigger(SceneObject* o) {
  for (Collider* c : o->getComponents<Collider>())
    if (c->isTrigger && c->enabled()) return true;
  return false;
}

TEST_F(GameTest, EveryCharacterTemplateCarriesWhatItsRulesLookFor) {
  game.loadSceneJson(R"({"name": "t", "objects": []})");
  ArtLibrary art(std::filesystem::path(PINFALL_ASSETS_DIR) / "art");
  float x = -30;
  for (const Character& c : kCharacters) {
    SCOPED_TRACE(c.templatePath);
    SceneObject* root = game.engine().instantiate(c.templatePath, Vec3{x += 3, 0, 0});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, c.rootTag);
    Rigidbody* body = root->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType, BodyType::Dynamic);
    EXPECT_TRUE(body->fixedRotation);
    // The root's own collider is solid: the first collider is the one a death switches off, and
    // an enemy's triggers are what marks it alive.
    auto solids = root->getComponents<Collider>();
    ASSERT_FALSE(solids.empty());
    EXPECT_FALSE(solids.front()->isTrigger);
    SceneObject* bodyChild = childTagged(root, c.bodyTag);
    ASSERT_NE(bodyChild, nullptr);
    EXPECT_TRUE(hasTrigger(bodyChild));
    if (*c.headTag) {
      SceneObject* head = childTagged(root, c.headTag);
      ASSERT_NE(head, nullptr);
      EXPECT_TRUE(hasTrigger(head));
      // The rules that read a collider's object name see an enemy's pieces by a name with "Boss",
      // the spider's excepted.
      if (std::string(c.rootTag) != "Untagged")
        for (SceneObject* o : {root, bodyChild, head}) EXPECT_NE(o->name.find("Boss"), std::string::npos) << o->name;
    }

    RigRenderer* renderer = root->getComponent<RigRenderer>();
    Animator* animator = root->getComponent<Animator>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(animator, nullptr);
    const Rig* rig = art.rig(renderer->rig);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(animator->defaultState, c.states.front());
    for (const std::string& state : c.states) {
      const RigClip* clip = rig->clipForState(state);
      ASSERT_NE(clip, nullptr) << state;
      EXPECT_FALSE(clip->tracks.empty()) << state;
    }
    // Facing: the eyes sit on the side the art looks to.
    size_t eyes = 0;
    while (eyes < rig->parts.size() && rig->parts[eyes].name != "eyes") ++eyes;
    ASSERT_LT(eyes, rig->parts.size());
    const VectorSprite* eyeSprite = art.sprite(rig->parts[eyes].sprite);
    ASSERT_NE(eyeSprite, nullptr);
    const Rect& b = eyeSprite->mesh.bounds;
    float eyeX = rig->pose(c.states.front(), 0)[eyes].apply({b.x + b.w / 2, b.y + b.h / 2}).x;
    EXPECT_GT(eyeX * c.facing, 0.05f);
  }
  for (const char* weapon : {"hazards/sword", "hazards/mace"}) {
    SceneObject* root = game.engine().instantiate(weapon, Vec3{x += 3, 0, 0});
    const Rig* rig = art.rig(root->getComponent<RigRenderer>()->rig);
    ASSERT_NE(rig, nullptr) << weapon;
    EXPECT_NE(rig->clipForState("destroy"), nullptr) << weapon;
  }
}

// The scenes that show every state of a character side by side stay loadable, and name only
// states their rigs have.
TEST(CharacterGalleries, EveryGalleryLoadsAndShowsStatesItsRigHas) {
  ArtLibrary art(std::filesystem::path(PINFALL_ASSETS_DIR) / "art");
  int shown = 0;
  for (auto& entry : std::filesystem::directory_iterator(fixturePath("characters"))) {
    SCOPED_TRACE(entry.path().filename().string());
    GameHarness game;
    game.loadSceneFile(entry.path());
    game.run(0.1);
    for (SceneObject* o : game.engine().scene().allObjects())
      if (auto* r = o->getComponent<RigRenderer>()) {
        const Rig* rig = art.rig(r->rig);
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(rig->clipForState(o->getComponent<Animator>()->currentState()), nullptr) << o->name;
        ++shown;
      }
  }
  EXPECT_GE(shown, 40);
}

// ---- the thrown stone -----------------------------------------------------------------------

std::vector<std::string> g_heard;

/// Notes every stone that touches its object: "<object> <how>".
class StoneEar : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override {
    if (other.gameObject().tag == "stone_weapon") g_heard.push_back(gameObject().name + " trigger");
  }
  void onCollisionEnter(Collision& c) override {
    if (c.gameObject->tag == "stone_weapon") g_heard.push_back(gameObject().name + " collision");
  }
};

class ThrowTest : public GameTest {
 protected:
  /// A thrower on the ground facing `facing` (-1 left, as placed), its stone, and a tall target
  /// 1.2 units in front of it.
  void load(int facing) {
    g_heard.clear();
    float front = facing < 0 ? 0.8f : 3.2f;
    game.loadSceneJson(R"({"name": "t", "objects": [
      {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [12, 0.5]}]},
      {"id": "thrower", "template": "enemies/thrower", "position": [2, 0], "scale": [)" +
                       std::to_string(-facing) + R"(, 1]},
      {"template": "enemies/thrower_stone", "position": [1.6, -0.2],
       "components": {"RigPartFollower": {"target": {"ref": "thrower"}}}},
      {"name": "target", "position": [)" + std::to_string(front) + R"(, 0], "components": [
         {"type": "BoxCollider", "size": [0.6, 1.1], "isTrigger": true}]}]})");
    thrower = game.find("Boss_Throw");
    stone = game.find("stone");
    // As the thrower's controller does: the stone is harmless until the throw.
    stone->getComponent<Collider>()->setEnabled(false);
    for (SceneObject* o : {thrower, thrower->findChild("Boss_Throw_body"), thrower->findChild("Boss_Throw_head"),
                           game.find("target")})
      o->addComponent<StoneEar>();
  }
  int heard(const std::string& line) { return static_cast<int>(std::count(g_heard.begin(), g_heard.end(), line)); }

  SceneObject* thrower = nullptr;
  SceneObject* stone = nullptr;
};

TEST_F(ThrowTest, TheStoneLeavesTheHandOnTheThrowAndHitsWhatStandsInFront) {
  for (int facing : {-1, +1}) {
    SCOPED_TRACE(facing);
    load(facing);
    game.run(0.5);  // held: it walks and stands with the thrower's fist
    Vec2 held = stone->position().xy();
    EXPECT_NEAR(held.y, -0.16, 0.15);
    EXPECT_GT((held.x - 2) * facing, 0.2f);  // in front of the thrower
    thrower->getComponent<Animator>()->play("Attack");
    stone->getComponent<Collider>()->setEnabled(true);
    game.run(0.3);
    EXPECT_FALSE(stone->getComponent<RigPartFollower>()->released());
    game.run(0.1);
    ASSERT_TRUE(stone->getComponent<RigPartFollower>()->released());
    Vec2 v = stone->getComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.x * facing, 3.0f);  // thrown hard, forward
    game.run(1.0);
    EXPECT_EQ(heard("target trigger"), 1);
    // Its own body never feels its stone (it would kill it), nor does its solid body get pushed.
    EXPECT_EQ(heard("Boss_Throw_body trigger"), 0);
    EXPECT_EQ(heard("Boss_Throw collision"), 0);
    EXPECT_NEAR(thrower->position().x, 2, 0.02);
  }
}

}  // namespace
