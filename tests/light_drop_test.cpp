// The game's drop is light: made from its template it carries the colliders of every state in
// their fixed order but only the current one switched on, and only the pictures of the states it
// has been in. The physics sweeps moving bodies only while one of them could pass through a wall.
#include <gtest/gtest.h>

#include <map>

#include <box2d/box2d.h>

#include "fluid/DynamicParticle.h"
#include "fluid/ParticleGenerator.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_tunnelling.h"
#include "platform/render/render_components.h"
#include "platform/template_library.h"
#include "spine_support.h"

namespace {

// Walks a fresh drop through each state. It relies on the template starting in water with only
// that picture as a child, so a drop moved to another state ends with two children: the hidden
// water picture and the shown new one.
TEST(LightDrop, EachStateSwitchesOnItsColliderAndShowsOnlyItsOwnPicture) {
  // state, enabled collider, sprite of its picture
  struct Case {
    STATES state;
    int collider;
    const char* sprite;
  };
  // The collider number is an index into getComponents<Collider>(), so it depends on the
  // template's order. WATER, LAVA and GAS_GREEN share index 1. No row names index 0, so that
  // collider is expected off in all these states.
  const Case cases[] = {
      {STATES::WATER, 1, "particle_water"},  {STATES::LAVA, 1, "particle_lava"},
      {STATES::GAS, 2, "particle_steam"},    {STATES::VANG, 3, "particle_gold"},
      {STATES::KIMKUONG, 4, "particle_diamond"}, {STATES::KIMKUONG_DO, 5, "particle_red_diamond"},
      {STATES::ROCK, 6, "particle_rock"},    {STATES::GAS_GREEN, 1, "particle_gas_green"},
  };
  spine::Run run("water_on_lava.json");
  run.step();
  for (const Case& c : cases) {
    SceneObject* o = run.engine->instantiate(ParticleGenerator::kParticleAsset, {-2.5f, 5, 0});
    ASSERT_EQ(o->children().size(), 1u) << "a new drop holds its water picture alone";
    auto* p = o->getComponent<DynamicParticle>();
    // Water is left unset so that its row checks the drop just as the template makes it; the other
    // rows check a real change of state.
    if (c.state != STATES::WATER) p->SetState(c.state);
    auto colliders = o->getComponents<Collider>();
    ASSERT_EQ(colliders.size(), 7u) << "the template keeps every state's collider";
    // Compares both ways: the collider of the state must be on and the six others off, so one left
    // on from the previous state fails too.
    for (size_t i = 0; i < colliders.size(); ++i)
      EXPECT_EQ(colliders[i]->enabled(), static_cast<int>(i) == c.collider) << static_cast<int>(c.state) << " " << i;
    ASSERT_TRUE(p->currentImage);
    EXPECT_TRUE(p->currentImage->activeSelf());
    EXPECT_EQ(p->currentImage->getComponent<SpriteRenderer>()->sprite, c.sprite);
    EXPECT_EQ(p->currentImage->getComponent<SpriteRenderer>()->sortingOrder, 15);
    EXPECT_EQ(o->children().size(), c.state == STATES::WATER ? 1u : 2u);
    int shown = 0;
    for (SceneObject* child : o->children()) shown += child->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "the picture of the state left behind is hidden";
  }
  // The colliders keep the order the rules read them in: the first is the one water ignores
  // weapons with, whatever state the drop is in.
  SceneObject* o = run.engine->instantiate(ParticleGenerator::kParticleAsset, {-2.5f, 5, 0});
  auto colliders = o->getComponents<Collider>();
  // One entry per collider, in template order. -1 marks a polygon, which has no radius: indexes 4
  // and 5, the ones the table above gives to KIMKUONG and KIMKUONG_DO.
  const float radii[] = {0.09f, 0.06f, 0.06f, 0.07f, -1, -1, 0.08f};
  for (size_t i = 0; i < 7; ++i) {
    // The cast gives null for a polygon, which is why the radius is compared only when a circle
    // was found.
    auto* circle = dynamic_cast<CircleCollider*>(colliders[i]);
    if (radii[i] < 0) {
      EXPECT_TRUE(dynamic_cast<PolygonCollider*>(colliders[i])) << i;
    } else {
      ASSERT_TRUE(circle) << i;
    }
    if (circle) { EXPECT_FLOAT_EQ(circle->radius, radii[i]) << i; }
  }
}

TEST(LightDrop, ALevelsDropsBuildTheShapeOfTheirOwnStateAndNoOther) {
  spine::Run run;
  // The counter is read before the load, so the difference at the end covers only the shapes this
  // scene's drops made.
  const uint64_t before = run.engine->physics().fixturesMade();
  run.engine->scenes().loadSceneJson(nlohmann::json::parse(R"({"name": "drops", "objects": [
    {"name": "VANG", "template": "LiquidPhysics/DynamicParticle", "block": {"origin": [-2, 0], "grid": [5, 4], "spacing": 0.15},
     "components": {"DynamicParticle": {"currentState": "VANG"}}},
    {"name": "ROCK", "template": "LiquidPhysics/DynamicParticle", "block": {"origin": [0, 0], "grid": [3, 3], "spacing": 0.2},
     "components": {"DynamicParticle": {"currentState": "ROCK"}}},
    {"name": "water", "template": "LiquidPhysics/DynamicParticle", "block": {"origin": [1, 0], "grid": [4, 2], "spacing": 0.15}}]})"));
  // Keyed by object name, since the copies of a block share the name of their entry. The water
  // entry sets no currentState and so shows the template's own state. A drop with another name
  // would make at() throw.
  const std::map<std::string, int> colliderOf = {{"VANG", 3}, {"ROCK", 6}, {"water", 1}};
  size_t drops = 0;
  for (SceneObject* o : run.engine->findAllWithTag("DynamicParticle")) {
    ++drops;
    auto colliders = o->getComponents<Collider>();
    for (size_t i = 0; i < colliders.size(); ++i)
      EXPECT_EQ(colliders[i]->fixtures().size(), static_cast<int>(i) == colliderOf.at(o->name) ? 1u : 0u)
          << o->name << " collider " << i;
  }
  // The grids give 5 x 4, 3 x 3 and 4 x 2 copies, 37 in all. Building a shape for the template's
  // state first and then replacing it would push the fixture count above that number.
  EXPECT_EQ(drops, 20u + 9u + 8u);
  EXPECT_EQ(run.engine->physics().fixturesMade() - before, drops) << "one shape built per drop, none thrown away";
}

TEST(LightDrop, AComponentBuiltSwitchedOffMustSayItWithABoolean) {
  spine::Run run;
  EXPECT_THROW(run.engine->scenes().loadSceneJson(nlohmann::json::parse(
                   R"({"name": "x", "objects": [{"name": "a", "components": [{"type": "CircleCollider", "enabled": "no"}]}]})")),
               LoadError);
  run.engine->scenes().loadSceneJson(nlohmann::json::parse(
      R"({"name": "x", "objects": [{"name": "a", "components": [{"type": "CircleCollider", "enabled": false}]}]})"));
  auto* c = run.engine->scene().find("a")->getComponent<Collider>();
  EXPECT_FALSE(c->enabled());
  // The object gives no position and the query is at the origin, so an enabled circle there would
  // be expected in the result.
  EXPECT_TRUE(run.engine->physics().overlapPointAll({0, 0}).empty()) << "a collider built off touches nothing";
}

// -- when the physics sweeps -------------------------------------------------------------------

TEST(Tunnelling, OnlyABodyMovingFartherThanItsOwnRadiusInAStepNeedsTheSweep) {
  struct Case {
    const char* what;
    b2BodyType type;
    float radius;
    b2Vec2 velocity;
    float spin;
    bool bullet;
    bool needs;
  };
  // The distance covered in a step is speed / 60: at 2 units/s it is 0.033, below the drop's
  // radius of 0.06; at 4 units/s it is 0.067, above it but far below the big rock's 0.5.
  const float dt = 1.0f / 60;
  const Case cases[] = {
      {"a drop at rest", b2_dynamicBody, 0.06f, {0, 0}, 0, false, false},
      {"a drop sliding at 2 units/s", b2_dynamicBody, 0.06f, {2, 0}, 0, false, false},
      {"a drop falling at 4 units/s", b2_dynamicBody, 0.06f, {0, -4}, 0, false, true},
      {"a big rock falling at 4 units/s", b2_dynamicBody, 0.5f, {0, -4}, 0, false, false},
      {"a bullet at rest", b2_dynamicBody, 0.06f, {0, 0}, 0, true, true},
      {"a fast-spinning wide rock", b2_dynamicBody, 0.5f, {0, 0}, 100, false, true},
  };
  for (const Case& c : cases) {
    // Each case gets a world of its own, because the check answers for the world as a whole and a
    // fast body from an earlier row would decide the later ones.
    b2World world({0, -9.81f});
    b2BodyDef def;
    def.type = c.type;
    def.linearVelocity = c.velocity;
    def.angularVelocity = c.spin;
    def.bullet = c.bullet;
    b2Body* b = world.CreateBody(&def);
    if (c.spin != 0) {  // a long bar: its ends travel far while it spins
      b2PolygonShape bar;
      // SetAsBox takes half sizes, so the bar is 4 long and 1 thick. At 100 rad/s it turns about
      // 1.67 rad in a step, which carries an end some 3.3 units although the centre stands still.
      bar.SetAsBox(2, c.radius);
      b->CreateFixture(&bar, 1);
    } else {
      b2CircleShape circle;
      circle.m_radius = c.radius;
      b->CreateFixture(&circle, 1);
    }
    EXPECT_EQ(anyBodyCouldTunnel(world, dt), c.needs) << c.what;
  }

  // A pin sliding fast into a small drop: swept; a slow one: not.
  for (float pinSpeed : {1.0f, 8.0f}) {
    // At speed 1 the pin covers 0.017 units in a step, at speed 8 it covers 0.133. The limit is
    // the radius of the resting drop, 0.06, so the pin's own motion has to count even though it is
    // kinematic.
    b2World world({0, -9.81f});
    b2BodyDef drop;
    drop.type = b2_dynamicBody;
    b2CircleShape small;
    small.m_radius = 0.06f;
    world.CreateBody(&drop)->CreateFixture(&small, 1);
    b2BodyDef pin;
    pin.type = b2_kinematicBody;
    pin.linearVelocity = {pinSpeed, 0};
    pin.position = {3, 0};
    b2PolygonShape bar;
    bar.SetAsBox(1, 0.1f);
    world.CreateBody(&pin)->CreateFixture(&bar, 0);
    EXPECT_EQ(anyBodyCouldTunnel(world, dt), pinSpeed * dt >= 0.06f) << pinSpeed;
  }
}

TEST(Tunnelling, FastDropsStillStopOnAThinFloor) {
  spine::Run run;
  run.engine->scenes().loadSceneJson(nlohmann::json::parse(R"({"name": "floor", "objects": [
    {"name": "floor", "position": [0, -2], "components": [{"type": "BoxCollider", "size": [8, 0.05]}]}]})"));
  std::vector<SceneObject*> drops;
  for (int i = 0; i < 20; ++i) {
    // The drops start 0.2 apart between x = -2 and 1.8, well inside the floor's width of 8, and
    // each one a unit higher than the last, so they reach the floor one after another.
    SceneObject* o = run.engine->instantiate(ParticleGenerator::kParticleAsset, {-2 + 0.2f * i, 40.0f + i, 0});
    o->getComponent<DynamicParticle>()->SetState(STATES::VANG);
    drops.push_back(o);
  }
  run.step(6 * 60);  // a fall of 40 units: some 25 units/s at the floor, 0.4 units a step
  // The floor is 0.05 thick, much less than the 0.4 covered in a step, so without a sweep a drop
  // could be above it in one step and below it in the next. A drop that was stopped rests above
  // the floor's centre at -2.
  for (SceneObject* o : drops) EXPECT_GT(o->position().y, -2.0f) << "a drop fell through the floor";
}

}  // namespace
