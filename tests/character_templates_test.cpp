// The enemy, girl and weapon templates as the rules find them: tags, bodies, trigger colliders and
// behaviours, the animator states every controller plays, which way the art faces, and a
// thrower's stone thrown headless from its hand by its controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/PlayerManager.h"
#include "characters/Player_Move.h"
#include "enemies/enemy_managers.h"
#include "enemies/walking_enemy.h"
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
  /// The behaviours on the root, the body child and the head child.
  std::vector<std::string> rootBehaviours;
  const char* bodyListener;
  const char* headListener;
};

const std::vector<std::string> kBoss = {"Idle", "Run", "attack", "Death"};
const std::vector<std::string> kGoblin = {"ide", "run", "attack", "die"};
const std::vector<std::string> kThrower = {"ide", "Walk", "Attack", "Death"};
const std::vector<std::string> kSpider = {"ide", "walk", "attack", "die"};

const Character kCharacters[] = {
    {"enemies/boss", "Boss", "Boss_Body", "head_boss", kBoss, -1, {"Boss_Move", "Boss_Manager"}, "boss_listener",
     "head_boss_listener"},
    {"enemies/boss2", "Boss", "Boss_Body", "head_boss", kBoss, -1, {"Boss_Move2", "Boss_Manager2"}, "boss_listener2",
     "head_boss_listener2"},
    {"enemies/goblin", "Boss", "Boss_Body", "head_boss", kGoblin, -1, {"Boss_Move_Goblin", "Boss_Manager_Golbin"},
     "boss_listener_goblin", "head_boss_Golbin"},
    {"enemies/goblin2", "Boss2", "Boss_Body", "head_boss", kGoblin, -1, {"Boss_Move_Goblin2", "Boss_Manager_Golbin2"},
     "boss_listener_goblin2", "head_boss_Golbin2"},
    {"enemies/goblin3", "Boss3", "Boss_Body", "head_boss", kGoblin, -1, {"Boss_Move_Goblin3", "Boss_Manager_Golbin3"},
     "boss_listener_goblin3", "head_boss_Golbin3"},
    {"enemies/goblin4", "Boss4", "Boss_Body", "head_boss", kGoblin, -1, {"Boss_Move_Goblin4", "Boss_Manager_Golbin4"},
     "boss_listener_goblin4", "head_boss_Golbin4"},
    {"enemies/thrower", "boss_throw", "Boss_Body", "head_boss", kThrower, -1, {"Boss_Throw_Move", "Boss_Throw_Manager"},
     "boss_throw_listner", "head_boss_throw"},
    {"enemies/thrower2", "boss_throw", "Boss_Body", "head_boss", kThrower, -1,
     {"Boss_Throw_Move2", "Boss_Throw_Manager2"}, "boss_throw_listner2", "head_boss_throw2"},
    {"enemies/spider", "Untagged", "tag_spider_boss", "head_boss", kSpider, +1, {"Spider_MOVE", "Spider_Manager"},
     "spider_listener", "head_spider_listen"},
    {"characters/girl", "Girl", "Girl_Body", "", {"idle", "fun", "jump", "die"}, +1, {"Girl_Move", "Girl_Manager"},
     "Girl_listen", ""},
};

bool hasBehaviour(const SceneObject* o, const std::string& type) {
  for (auto& c : o->components())
    if (c->typeInfo() && c->typeName() == type) return true;
  return false;
}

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
    for (const std::string& b : c.rootBehaviours) EXPECT_TRUE(hasBehaviour(root, b)) << b;
    SceneObject* bodyChild = childTagged(root, c.bodyTag);
    ASSERT_NE(bodyChild, nullptr);
    EXPECT_TRUE(hasTrigger(bodyChild));
    EXPECT_TRUE(hasBehaviour(bodyChild, c.bodyListener)) << c.bodyListener;
    if (*c.headTag) {
      SceneObject* head = childTagged(root, c.headTag);
      ASSERT_NE(head, nullptr);
      EXPECT_TRUE(hasTrigger(head));
      EXPECT_TRUE(hasBehaviour(head, c.headListener)) << c.headListener;
      // The rules that read a collider's object name see an enemy's pieces by a name with "Boss",
      // the spider's excepted.
      if (std::string(c.rootTag) != "Untagged") {
        for (SceneObject* o : {root, bodyChild, head}) EXPECT_NE(o->name.find("Boss"), std::string::npos) << o->name;
      }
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
  // The weapons: their listener on a child (it acts on its parent), the clang on the body.
  struct Weapon {
    const char* templatePath;
    const char* tag;
    const char* listener;
  };
  for (const Weapon& w : {Weapon{"hazards/sword", "Weapon", "sword_listent23"}, Weapon{"hazards/mace", "mace_body", "mace_listen"}}) {
    SCOPED_TRACE(w.templatePath);
    SceneObject* root = game.engine().instantiate(w.templatePath, Vec3{x += 3, 0, 0});
    EXPECT_EQ(root->tag, w.tag);
    EXPECT_TRUE(hasBehaviour(root, "sound_weapon"));
    bool listened = false;
    for (SceneObject* child : root->children()) listened = listened || (hasBehaviour(child, w.listener) && hasTrigger(child));
    EXPECT_TRUE(listened);
    const Rig* rig = art.rig(root->getComponent<RigRenderer>()->rig);
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(rig->clipForState("destroy"), nullptr);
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
  /// 1.2 units in front of it (or behind it).
  void load(int facing, bool targetBehind = false) {
    g_heard.clear();
    float front = (facing < 0) != targetBehind ? 0.8f : 3.2f;
    game.loadSceneJson(R"({"name": "t", "objects": [
      {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [12, 0.5]}]},
      {"name": "wall_left", "position": [-5.5, 0.5], "components": [{"type": "BoxCollider", "size": [0.3, 3]}]},
      {"name": "wall_right", "position": [5.5, 0.5], "components": [{"type": "BoxCollider", "size": [0.3, 3]}]},
      {"id": "thrower", "template": "enemies/thrower", "position": [2, 0], "scale": [)" +
                       std::to_string(-facing) + R"(, 1],
       "components": {"Boss_Throw_Move": {"Stone": {"ref": "stone"}}}},
      {"id": "stone", "template": "enemies/thrower_stone", "position": [)" + std::to_string(2 + 0.35 * facing) + R"(, -0.2],
       "components": {"RigPartFollower": {"target": {"ref": "thrower"}}}},
      {"name": "target", "position": [)" + std::to_string(front) + R"(, 0], "components": [
         {"type": "BoxCollider", "size": [0.6, 1.1], "isTrigger": true}]}]})");
    thrower = game.find("Boss_Throw");
    stone = game.find("stone");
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
    EXPECT_FALSE(stone->getComponent<Collider>()->enabled());  // harmless until the throw
    Boss_Throw_Manager::Boss_Move->boss_attack();
    EXPECT_TRUE(stone->getComponent<Collider>()->enabled());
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
    EXPECT_EQ(thrower->getComponent<Animator>()->currentState(), "Attack");  // alive
  }
}

TEST_F(ThrowTest, AThrowerTurningToThrowBehindItSurvivesItsOwnStoneSweepingThroughIt) {
  for (int facing : {-1, +1}) {
    SCOPED_TRACE(facing);
    load(facing, /*targetBehind=*/true);
    game.run(0.5);
    // As its trigger does: face the target, then throw. The hand, and the armed stone in it,
    // swing through the thrower's own body to the other side.
    WalkingEnemy* thrower = Boss_Throw_Manager::Boss_Move.get();
    ASSERT_NE(thrower, nullptr);
    if (facing < 0)
      thrower->FilpRight();
    else
      thrower->FilpLeft();
    thrower->boss_attack();
    game.run(1.5);
    EXPECT_EQ(this->thrower->getComponent<Animator>()->currentState(), "Attack");  // alive
    ASSERT_EQ(game.find("stone"), stone) << "its own body's rule took its stone";
    EXPECT_EQ(heard("target trigger"), 1);
    EXPECT_NEAR(this->thrower->position().x, 2, 0.02);  // nor was it shoved by it
  }
}

TEST_F(ThrowTest, AThrowerKilledMidThrowDisarmsAStoneInHandButOneThrownFliesOnAndLands) {
  struct Kill {
    double after;  ///< seconds after the throw began
    bool thrown;   ///< the stone had left the hand by then
  };
  for (Kill kill : {Kill{0.2, false}, Kill{0.4, true}}) {
    SCOPED_TRACE(kill.after);
    load(-1);
    game.run(0.5);
    WalkingEnemy* thrower = Boss_Throw_Manager::Boss_Move.get();
    ASSERT_NE(thrower, nullptr);
    thrower->boss_attack();
    game.run(kill.after);
    ASSERT_EQ(stone->getComponent<RigPartFollower>()->released(), kill.thrown);
    thrower->player_Get_Die();
    game.run(2.0);
    EXPECT_EQ(stone->getComponent<Collider>()->enabled(), kill.thrown);
    EXPECT_EQ(heard("target trigger"), kill.thrown ? 1 : 0);
    // Thrown or held, it stays in the level: on the ground (top at -0.55) between the walls.
    EXPECT_GT(stone->position().y, -0.6f);
    EXPECT_GT(stone->position().x, -5.4f);
    EXPECT_LT(stone->position().x, 5.4f);
  }
}

// ---- a player, a sword and a goblin, as a level puts them -----------------------------------

/// The player walks right into a goblin, picking up the sword on the way or not.
class SwordAndGoblinTest : public GameTest {
 protected:
  void play(bool withSword) {
    std::string sword = withSword ? R"({"template": "hazards/sword", "position": [-0.9, -0.49]},)" : "";
    game.loadSceneJson(R"({"name": "t", "objects": [
      {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [12, 0.5]}]},
      {"template": "characters/player", "position": [-2, 0]},)" + sword + R"(
      {"template": "enemies/goblin", "position": [1.2, -0.13]}]})");
    game.run(0.3);
    PlayerManager::player_move->moveRight();
    // Picking the sword up stops the player; it walks on in the armed form, as the level's
    // walk rules send it.
    for (int i = 0; i < 600 && !goblinState("die") && !playerDead(); ++i) {
      game.run(Engine::kTickSeconds);
      Player_Move* move = PlayerManager::player_move.get();
      if (move->move_index == 0 && !move->LOCK_ACTION && playerState() == "41_ Sword") move->moveRight_sword();
    }
    game.run(2.0);
  }
  bool goblinState(const std::string& state) {
    for (auto& e : game.trace("animator"))
      if (e.value("object", "") == "Boss_Goblin" && e.value("state", "") == state) return true;
    return false;
  }
  std::string playerState() { return game.find("contentPlayer")->getComponent<Animator>()->currentState(); }
  bool playerDead() { return PlayerManager::player_move->DIE_PLAYER; }
};

TEST_F(SwordAndGoblinTest, ThePickedUpSwordArmsThePlayerAndTheGoblinFalls) {
  play(true);
  EXPECT_EQ(game.find("sword"), nullptr);  // taken
  EXPECT_TRUE(goblinState("die"));
  EXPECT_FALSE(goblinState("attack"));
  EXPECT_FALSE(playerDead());
  bool shown = false;
  for (auto& e : game.trace("activate"))
    shown = shown || (e.value("object", "") == "sword_player" && e.value("active", false));
  EXPECT_TRUE(shown);
}

TEST_F(SwordAndGoblinTest, UnarmedThePlayerMeetsTheGoblinsBlow) {
  play(false);
  EXPECT_TRUE(goblinState("attack"));
  EXPECT_FALSE(goblinState("die"));
  EXPECT_TRUE(playerDead());
}

}  // namespace
