// Physics: contact rules, queries, ignored pairs, layers, moves made by code, scale, joints and
// removals in the middle of contacts.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "app/validate_command.h"
#include "test_support.h"

namespace {

#ifdef PINFALL_ASSETS_DIR
// The first form comes from the build. The fallback is relative, so it resolves just when the
// tests run from the directory that holds assets. The layer names the tests look up, such as "Gas"
// and "UI", are read with this directory set in the engine's config.
const char* kAssets = PINFALL_ASSETS_DIR;
#else
const char* kAssets = "assets";
#endif

// Shared by the listeners in this file and cleared in SetUp, so a test sees its own lines. Lines
// stand in the order the callbacks ran; a test that does not want to depend on that order sorts a
// copy first.
std::vector<std::string> g_log;

/// Writes every contact begin its object hears: "<me> trigger <other>" / "<me> collision <other>".
class ContactLog : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override {
    // The other side is named by the object that holds the collider, which may be a child of the
    // object that holds the rigidbody.
    g_log.push_back(gameObject().name + " trigger " + other.gameObject().name);
  }
  void onCollisionEnter(Collision& c) override {
    g_log.push_back(gameObject().name + " collision " + c.gameObject->name);
  }
};

/// Adds a component with its fields set before it joins, as the loader does.
template <class T, class Setup>
T* add(SceneObject* o, Setup setup) {
  auto c = std::make_unique<T>();
  setup(*c);
  // The object takes over the component, and the pointer returned is a plain view of it, good for
  // as long as the component lives. The cast is sound because the component was made as a T two
  // lines up.
  return static_cast<T*>(o->adoptComponent(std::move(c)));
}
template <class T>
T* add(SceneObject* o) {
  return add<T>(o, [](T&) {});
}

// Gives a test a fresh engine and short makers for objects, colliders and bodies. The makers pass
// their values through add(), so a component already has them when it joins its object.
struct PhysicsTest : ::testing::Test {
  std::unique_ptr<Engine> engine;
  // Also called by hand in the tests that loop over cases, once per case. The assignment builds
  // the new engine before it destroys the one it replaces, so on the first such call two engines
  // exist for a moment.
  void SetUp() override {
    g_log.clear();
    TypeRegistry::resetStatics();
    EngineConfig config;
    config.assetsDir = kAssets;
    engine = std::make_unique<Engine>(config);
  }
  // May run twice in a row: a looping test calls it at the end of its last case and gtest calls it
  // again. Resetting an empty pointer does nothing, so the second call is harmless.
  void TearDown() override { engine.reset(); }

  PhysicsWorld& physics() { return engine->physics(); }
  // The place is local to the parent when there is one and a world position otherwise; z is 0 in
  // both cases. For example {0, 0} under a parent standing at {3, 1} puts the object at {3, 1}.
  SceneObject* object(const std::string& name, Vec2 at, SceneObject* parent = nullptr) {
    SceneObject* o = engine->scene().createObject(name, parent);
    if (parent)
      o->setLocalPosition({at.x, at.y, 0});
    else
      o->setPosition({at.x, at.y, 0});
    return o;
  }
  BoxCollider* box(SceneObject* o, Vec2 size, bool trigger = false) {
    return add<BoxCollider>(o, [&](BoxCollider& b) {
      b.size = size;
      b.isTrigger = trigger;
    });
  }
  CircleCollider* circle(SceneObject* o, float radius, bool trigger = false) {
    return add<CircleCollider>(o, [&](CircleCollider& c) {
      c.radius = radius;
      c.isTrigger = trigger;
    });
  }
  Rigidbody* body(SceneObject* o, BodyType type = BodyType::Dynamic) {
    return add<Rigidbody>(o, [&](Rigidbody& r) { r.bodyType = type; });
  }
  // One step is a sixtieth of a second, so steps(60) runs one second and steps(90) a second and a
  // half.
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Counts whole lines that match exactly. A wrong name order or the other kind of contact gives 0
  // instead of a near match.
  int count(const std::string& line) const {
    return static_cast<int>(std::count(g_log.begin(), g_log.end(), line));
  }
};

// ---- the contact rules ---------------------------------------------------------------------------

enum class Kind { Dynamic, Kinematic, NoBody };
enum class Heard { Nothing, Trigger, Collision };

// The last field has a default, so most sides are written with two values and just the
// full-contact one needs a third.
struct Side {
  Kind kind;
  bool trigger;
  bool fullKinematicContacts = false;
};
struct RuleCase {
  Side a, b;
  Heard expected;
};

// Makes a part of a gtest case name, so it may hold letters, digits and underscores, and no two
// cases may end up with the same name. The "Full" ending keeps two otherwise equal kinematic
// solids apart: Ks with KsFull becomes kinematicSolid_kinematicSolidFull.
std::string kindName(const Side& s) {
  std::string k = s.kind == Kind::Dynamic ? "dynamic" : s.kind == Kind::Kinematic ? "kinematic" : "static";
  return k + (s.trigger ? "Trigger" : "Solid") + (s.fullKinematicContacts ? "Full" : "");
}

// gtest prints a case through this operator when it fails; without it the report would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RuleCase& c) {
  return os << kindName(c.a) << "_" << kindName(c.b);
}

// Joins the fixture, with its engine and makers, to the parameter interface, so a TEST_P body has
// both object() and GetParam().
struct ContactRules : PhysicsTest, ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRules, BeginReachesBothSidesOnceOrNotAtAll) {
  const RuleCase& rc = GetParam();
  // Without gravity a dynamic side does not fall away from the other, so what is heard comes from
  // the overlap the two boxes start with.
  physics().setGravity({0, 0});
  auto make = [&](const std::string& name, Vec2 at, const Side& s) {
    SceneObject* o = object(name, at);
    // The collider joins before the rigidbody, the reverse of most tests below. A case can come
    // out right just if a body added later takes over a collider that is already there; otherwise
    // both sides would act as static.
    box(o, {1, 1}, s.trigger);
    if (s.kind != Kind::NoBody) {
      Rigidbody* rb = body(o, s.kind == Kind::Kinematic ? BodyType::Kinematic : BodyType::Dynamic);
      rb->useFullKinematicContacts = s.fullKinematicContacts;
    }
    add<ContactLog>(o);
  };
  make("A", {0, 0}, rc.a);
  // Two boxes of side 1 with centres 0.5 and 0.2 apart overlap by 0.5 by 0.8 from the start, so
  // the begin needs no movement. The 30 steps after it would show a begin that is repeated while
  // the two still touch.
  make("B", {0.5f, 0.2f}, rc.b);
  steps(30);

  if (rc.expected == Heard::Nothing) {
    // The streamed part is evaluated just when the check fails, that is when the log has a line,
    // so front() is not called on an empty vector.
    EXPECT_TRUE(g_log.empty()) << g_log.front();
    return;
  }
  const char* what = rc.expected == Heard::Trigger ? " trigger " : " collision ";
  EXPECT_EQ(count(std::string("A") + what + "B"), 1);
  EXPECT_EQ(count(std::string("B") + what + "A"), 1);
  // The two counts above look at the expected kind alone. The total of 2 also rules out lines of
  // the other kind, such as a trigger event beside the collision.
  EXPECT_EQ(g_log.size(), 2u);
}

// The first letter is the body: D dynamic, K kinematic, S no rigidbody. The second is t for
// trigger or s for solid, so Ss is a plain wall and Kt a kinematic trigger.
const Side Dt{Kind::Dynamic, true}, Ds{Kind::Dynamic, false};
const Side Kt{Kind::Kinematic, true}, Ks{Kind::Kinematic, false};
const Side St{Kind::NoBody, true}, Ss{Kind::NoBody, false};
const Side KsFull{Kind::Kinematic, false, true};

// A is made before B, and some pairs stand here in both orders, such as Ks with St and St with Ks,
// so a result that hangs on which side was created first would show. Box2D by itself makes no
// contact between two bodies when neither is dynamic, which is what makes the kinematic rows the
// hard ones.
INSTANTIATE_TEST_SUITE_P(
    EveryPair, ContactRules,
    ::testing::Values(
        // A trigger on either side: a trigger event whenever a rigidbody is involved.
        RuleCase{Dt, Dt, Heard::Trigger}, RuleCase{Dt, Ds, Heard::Trigger},
        RuleCase{Dt, Kt, Heard::Trigger}, RuleCase{Dt, Ks, Heard::Trigger},
        RuleCase{Dt, St, Heard::Trigger}, RuleCase{Dt, Ss, Heard::Trigger},
        RuleCase{Ds, Kt, Heard::Trigger}, RuleCase{Ds, St, Heard::Trigger},
        RuleCase{Kt, Kt, Heard::Trigger}, RuleCase{Kt, Ks, Heard::Trigger},
        RuleCase{Kt, St, Heard::Trigger}, RuleCase{Kt, Ss, Heard::Trigger},
        RuleCase{Ks, St, Heard::Trigger}, RuleCase{St, Ks, Heard::Trigger},
        RuleCase{Ss, Kt, Heard::Trigger},
        // Two solids: a collision when a dynamic body is involved.
        RuleCase{Ds, Ds, Heard::Collision}, RuleCase{Ds, Ks, Heard::Collision},
        RuleCase{Ks, Ds, Heard::Collision}, RuleCase{Ds, Ss, Heard::Collision},
        // Two solids without a dynamic body: nothing, unless full kinematic contacts.
        RuleCase{Ks, Ks, Heard::Nothing}, RuleCase{Ks, Ss, Heard::Nothing},
        RuleCase{KsFull, Ss, Heard::Collision}, RuleCase{Ss, KsFull, Heard::Collision},
        RuleCase{KsFull, Ks, Heard::Collision}, RuleCase{Ks, KsFull, Heard::Collision},
        // No rigidbody on either side: nothing at all.
        RuleCase{St, St, Heard::Nothing}, RuleCase{St, Ss, Heard::Nothing},
        RuleCase{Ss, Ss, Heard::Nothing}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
      return kindName(info.param.a) + "_" + kindName(info.param.b);
    });

TEST_F(PhysicsTest, BeginReachesTheColliderObjectAndTheBodyObjectWithTheOtherCollider) {
  physics().setGravity({0, 0});
  SceneObject* player = object("Player", {0, 0});
  body(player);
  add<ContactLog>(player);
  // feet has no rigidbody of its own, so its box belongs to the player's body. One overlap then
  // gives three lines: feet hears it as the collider's object, Player as the body's object, and
  // gold hears it once, with feet as the other side rather than Player.
  SceneObject* feet = object("feet", {0, 0}, player);
  box(feet, {1, 1}, true);
  add<ContactLog>(feet);
  SceneObject* gold = object("gold", {0.3f, 0});
  circle(gold, 0.2f);
  add<ContactLog>(gold);
  steps(5);
  std::vector<std::string> expected = {"feet trigger gold", "Player trigger gold",
                                       "gold trigger feet"};
  std::vector<std::string> got = g_log;
  // Both lists are sorted because the test fixes who hears what and how often, not the order in
  // which the sides are told.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledBehavioursHearNothing) {
  physics().setGravity({0, 0});
  SceneObject* a = object("A", {0, 0});
  body(a);
  box(a, {1, 1}, true);
  ContactLog* muted = add<ContactLog>(a);
  muted->setEnabled(false);
  SceneObject* b = object("B", {0.2f, 0});
  box(b, {1, 1});
  add<ContactLog>(b);
  SceneObject* c = object("C", {-0.2f, 0});
  box(c, {1, 1});
  add<ContactLog>(c);
  // C stands as deep in A as B does, so an inactive object that still took part would add a line
  // of its own. A's listener is disabled while its collider stays on, which is why B still hears
  // A.
  c->setActive(false);
  steps(3);
  EXPECT_EQ(g_log, std::vector<std::string>{"B trigger A"});
}

TEST_F(PhysicsTest, KinematicTriggerOverStaticBeginsAgainAfterLeaving) {
  SceneObject* pin = object("pin", {0, 0});
  body(pin, BodyType::Kinematic);
  box(pin, {0.5f, 0.5f}, true);
  add<ContactLog>(pin);
  SceneObject* wall = object("wall", {0, 0});
  box(wall, {1, 1});
  steps(3);
  // Three steps away at x 5 let the pair end. Coming back must then count as a new begin, while
  // the steps spent standing still in the wall add none, which gives exactly 2.
  pin->setPosition({5, 0, 0});
  steps(3);
  pin->setPosition({0, 0, 0});
  steps(3);
  EXPECT_EQ(count("pin trigger wall"), 2);
}

TEST_F(PhysicsTest, AColliderOfSeveralPiecesBeginsOncePerPair) {
  SceneObject* ground = object("ground", {0, 0});
  // Three points make two segments that meet at x 0, and the ball comes down on that point and can
  // touch both. The pair of colliders must still begin once, not once per segment.
  add<EdgeCollider>(ground, [](EdgeCollider& e) { e.points = {{-2, 0}, {0, 0}, {2, 0}}; });
  add<ContactLog>(ground);
  SceneObject* ball = object("ball", {0, 1});  // lands on the joint of the two segments
  body(ball);
  circle(ball, 0.25f);
  steps(90);
  EXPECT_EQ(count("ground collision ball"), 1);
  EXPECT_NEAR(ball->position().y, 0.25f, 0.05f);
}

// ---- queries -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, QueriesFindEnabledCollidersByLayerAndKind) {
  SceneObject* near = object("near", {2, 0});
  box(near, {1, 1});
  SceneObject* far = object("far", {5, 0});
  box(far, {1, 1});
  // Along the x axis the sensor spans 0.75 to 1.25, near 1.5 to 2.5 and far 4.5 to 5.5. The
  // distances below follow from these faces: a ray from 0 meets near at 1.5.
  SceneObject* sensor = object("sensor", {1, 0});
  box(sensor, {0.5f, 0.5f}, true);
  SceneObject* gas = object("gas", {0, 3});
  gas->layer = physics().layerIndex("Gas");
  circle(gas, 0.5f);
  steps(1);

  RaycastHit hit = physics().raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->gameObject(), near);  // the trigger is looked through
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  // With the last argument true triggers count as well, and the sensor's face at 0.75 comes before
  // near's at 1.5.
  EXPECT_EQ(&physics().raycast({0, 0}, {1, 0}, 10, PhysicsWorld::kAllLayers, true).collider->gameObject(),
            sensor);
  EXPECT_FALSE(physics().raycast({0, 0}, {1, 0}, 1.2f));  // too short for the box
  // A ray of zero length finds the collider where it starts.
  EXPECT_EQ(&physics().raycast({5.2f, 0.1f}, {0, 0}, 0).collider->gameObject(), far);
  // The ray starts at the centre of the gas circle, so it would find it, but the mask lets through
  // the Default layer alone.
  EXPECT_FALSE(physics().raycast({0, 3}, {0, -1}, 0, physics().layerMask({"Default"})));

  EXPECT_EQ(&physics().overlapPoint({2.3f, 0.4f})->gameObject(), near);
  EXPECT_EQ(physics().overlapPoint({3.0f, 0.0f}), nullptr);
  // The circle reaches from x 0.9 to 2.1, over parts of the sensor and of near, and far is out of
  // reach. Unlike a raycast without the extra argument, this query returns triggers too.
  auto around = physics().overlapCircle({1.5f, 0}, 0.6f);
  ASSERT_EQ(around.size(), 2u);  // the sensor and the near box, each once
  EXPECT_EQ(physics().overlapCircle({0, 3}, 0.1f, physics().layerMask({"Gas"})).size(), 1u);
  EXPECT_TRUE(physics().overlapCircle({0, 3}, 0.1f, physics().layerMask({"Default"})).empty());

  // No step runs between these switches and the queries after them: disabling a collider, hiding
  // an object and enabling again must be seen by the next query at once.
  near->getComponent<BoxCollider>()->setEnabled(false);
  far->setActive(false);
  EXPECT_EQ(physics().overlapPoint({2.3f, 0.4f}), nullptr);
  EXPECT_FALSE(physics().raycast({0, 0}, {1, 0}, 10));
  near->getComponent<BoxCollider>()->setEnabled(true);
  EXPECT_EQ(&physics().raycast({0, 0}, {1, 0}, 10).collider->gameObject(), near);
}

// ---- ignored pairs and layers --------------------------------------------------------------------

TEST_F(PhysicsTest, AnIgnoredPairPassesThroughAndReportsNothing) {
  SceneObject* floor = object("floor", {0, 0});
  BoxCollider* floorBox = box(floor, {6, 0.2f});
  add<ContactLog>(floor);
  SceneObject* kept = object("kept", {-1, 1});
  body(kept);
  circle(kept, 0.2f);
  SceneObject* ghost = object("ghost", {1, 1});
  body(ghost);
  CircleCollider* ghostCircle = circle(ghost, 0.2f);
  // The pair is given floor first and asked for ghost first, since an ignored pair has no order.
  physics().ignoreCollision(*floorBox, *ghostCircle);
  EXPECT_TRUE(physics().isIgnored(*ghostCircle, *floorBox));
  steps(90);
  // The floor's top is at 0.1 and the circle's radius is 0.2, so a ball at rest has its centre at
  // 0.3. The ball that is not ignored shows that the floor still holds others.
  EXPECT_NEAR(kept->position().y, 0.3f, 0.05f);
  EXPECT_LT(ghost->position().y, -1.0f);
  EXPECT_EQ(g_log, std::vector<std::string>{"floor collision kept"});
}

TEST_F(PhysicsTest, IgnoringAPairInContactEndsTheContact) {
  SceneObject* floor = object("floor", {0, 0});
  BoxCollider* floorBox = box(floor, {6, 0.2f});
  SceneObject* ball = object("ball", {0, 0.5f});
  body(ball);
  CircleCollider* c = circle(ball, 0.2f);
  // One second lets the ball fall to the floor and come to rest. Box2D puts a resting body to
  // sleep after half a second, so ignoring the pair must not just drop the contact but leave the
  // ball awake to fall.
  steps(60);
  ASSERT_NEAR(ball->position().y, 0.3f, 0.05f);
  physics().ignoreCollision(*c, *floorBox);
  steps(60);
  EXPECT_LT(ball->position().y, -1.0f);
  physics().ignoreCollision(*c, *floorBox, false);
  EXPECT_FALSE(physics().isIgnored(*c, *floorBox));
}

TEST_F(PhysicsTest, LayersFromTheSettingsFileDecideWhatMeets) {
  int gas = physics().layerIndex("Gas");
  int def = physics().layerIndex("Default");
  ASSERT_GE(gas, 0);
  EXPECT_EQ(def, 0);
  EXPECT_EQ(physics().layerName(gas), "Gas");
  EXPECT_FALSE(physics().layersCollide(gas, def));
  EXPECT_TRUE(physics().layersCollide(gas, gas));
  EXPECT_FALSE(physics().layersCollide(physics().layerIndex("UI"), def));

  SceneObject* floor = object("floor", {0, 0});
  box(floor, {6, 0.2f});
  add<ContactLog>(floor);
  auto drop = [&](const std::string& name, float x, int layer) {
    SceneObject* o = object(name, {x, 1});
    o->layer = layer;
    body(o);
    circle(o, 0.2f);
    return o;
  };
  SceneObject* water = drop("water", -1, def);
  SceneObject* steam = drop("steam", 1, def);
  // The field is written directly and the circle has already joined with the Default layer, so the
  // steps that follow must bring the new layer to its fixtures before it reaches the floor.
  steam->layer = gas;  // moved to the gas layer by code after it joined
  steps(90);
  EXPECT_NEAR(water->position().y, 0.3f, 0.05f);
  EXPECT_LT(steam->position().y, -1.0f);
  EXPECT_EQ(g_log, std::vector<std::string>{"floor collision water"});
}

TEST_F(PhysicsTest, ABrokenSettingsFileIsReportedAndChangesNothing) {
  auto path = std::filesystem::temp_directory_path() / "pinfall_physics_settings_test.json";
  // The stream is a temporary, closed at the end of the statement, so the file is complete when
  // loadSettings reads it. This text has valid layers and a bad name after them. Had the layers
  // been taken before the error was found, Gas and Default would collide, and the check below
  // would notice.
  std::ofstream(path) << R"({"layers": {"0": "Default", "8": "Gas"}, "ignore": [["Gas", "Lava"]]})";
  EXPECT_EQ(physics().loadSettings(path.string()), "\"ignore\": unknown layer \"Lava\"");
  EXPECT_FALSE(physics().layersCollide(physics().layerIndex("Gas"), 0));  // as before
  std::ofstream(path) << R"({"layers": {"forty": "Gas"}})";
  EXPECT_NE(physics().loadSettings(path.string()).find("not a layer index"), std::string::npos);
  // A good file replaces the whole table rather than adding to it: Gas is gone and looks up as -1.
  // The star stands for every layer, so Smoke ignores layer 0 although this file gives layer 0 no
  // name.
  std::ofstream(path) << R"({"layers": {"3": "Smoke"}, "ignore": [["Smoke", "*"]]})";
  EXPECT_EQ(physics().loadSettings(path.string()), "");
  EXPECT_EQ(physics().layerIndex("Smoke"), 3);
  EXPECT_EQ(physics().layerIndex("Gas"), -1);
  EXPECT_FALSE(physics().layersCollide(3, 0));
  EXPECT_TRUE(physics().layersCollide(0, 0));
  std::filesystem::remove(path);
}

// ---- moves made by code --------------------------------------------------------------------------

TEST_F(PhysicsTest, AKinematicBodyMovedByCodePushesWhatItMeets) {
  SceneObject* floor = object("floor", {0, -0.1f});
  box(floor, {20, 0.2f});
  SceneObject* ball = object("ball", {1, 0.25f});
  body(ball);
  circle(ball, 0.25f);
  SceneObject* pusher = object("pusher", {0, 0.5f});
  body(pusher, BodyType::Kinematic);
  box(pusher, {0.5f, 1});
  steps(10);
  float x = 0;
  for (int i = 0; i < 60; ++i) {
    x += 0.05f;  // 3 units a second
    pusher->setPosition({x, 0.5f, 0});
    engine->step();
  }
  // The pusher stands exactly where code put it; the ball went ahead of it.
  EXPECT_EQ(pusher->position().x, x);
  // Half the pusher's width and the ball's radius are 0.25 each, so the centres of two touching
  // shapes are 0.5 apart; 0.45 leaves 0.05 for the overlap the solver allows.
  EXPECT_GT(ball->position().x, pusher->position().x + 0.45f);
  EXPECT_NEAR(pusher->getComponent<Rigidbody>()->body()->GetPosition().x, pusher->position().x,
              1e-5f);
  // Once code stops moving it, it stays put.
  steps(10);
  // Whatever speed the moves gave the body must end with the last move, or the pusher would drift
  // on by 0.05 a step.
  EXPECT_EQ(pusher->position().x, x);
}

TEST_F(PhysicsTest, WhatSleepsOnAPinFallsWhenThePinSlidesAway) {
  SceneObject* pin = object("pin", {0, 0});
  body(pin, BodyType::Kinematic);
  box(pin, {3, 0.2f});
  SceneObject* gold = object("gold", {0, 0.3f});
  Rigidbody* rb = body(gold);
  circle(gold, 0.15f);
  steps(180);
  // A precondition of the test: with the ball still awake, the fall would not show that sliding
  // the pin away wakes it.
  ASSERT_FALSE(rb->body()->IsAwake());
  float x = 0;
  for (int i = 0; i < 40; ++i) {
    x += 0.1f;
    // After 40 moves of 0.1 the pin's centre is at 4 and its left end at 2.5, well clear of the
    // place where the ball slept.
    pin->setPosition({x, 0, 0});
    engine->step();
  }
  steps(30);
  EXPECT_LT(gold->position().y, -1);
}

TEST_F(PhysicsTest, StaticAndDynamicObjectsMovedByCodeJump) {
  physics().setGravity({0, 0});
  SceneObject* wall = object("wall", {0, 0});
  box(wall, {1, 1});
  SceneObject* rock = object("rock", {5, 5});
  Rigidbody* rb = body(rock);
  circle(rock, 0.2f);
  rb->setVelocity({1, 0});
  steps(1);
  wall->setPosition({10, 0, 0});
  rock->setPosition({-5, 0, 0});
  steps(1);
  EXPECT_EQ(physics().overlapPoint({0, 0}), nullptr);
  EXPECT_NE(physics().overlapPoint({10, 0}), nullptr);
  // The jump from 5 to -5 must not be read as a very fast move. The rock starts from -5 and one
  // step at speed 1 adds 1/60, giving about -4.983.
  EXPECT_NEAR(rock->position().x, -5 + 1.0f / 60, 1e-3f);  // it keeps its velocity
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
}

TEST_F(PhysicsTest, ScaleReachesACircleInPlaceAndOtherShapesByRebuild) {
  SceneObject* ball = object("ball", {0, 0});
  body(ball, BodyType::Kinematic);
  CircleCollider* c = circle(ball, 0.5f);
  // Kept to prove that scaling a circle edits its fixture instead of making a new one. The pointer
  // is good until the scale goes to zero further down, where the fixture is removed.
  b2Fixture* before = c->fixtures().at(0);
  SceneObject* wall = object("wall", {0.9f, 0});
  box(wall, {0.2f, 0.2f});
  add<ContactLog>(wall);
  ball->getComponent<Rigidbody>()->useFullKinematicContacts = true;
  steps(1);
  EXPECT_TRUE(g_log.empty());
  // The wall's near face is at 0.8. The circle reached 0.5 before, and with twice the radius it
  // reaches 1.0, so the contact begins without either object moving. The wall has no rigidbody, so
  // the kinematic ball hears it through full kinematic contacts.
  ball->setLocalScale({2, 2, 1});
  steps(1);
  ASSERT_EQ(c->fixtures().size(), 1u);
  EXPECT_EQ(c->fixtures()[0], before);
  EXPECT_FLOAT_EQ(c->fixtures()[0]->GetShape()->m_radius, 1.0f);
  EXPECT_EQ(g_log, std::vector<std::string>{"wall collision ball"});
  // A radius set by code counts too, on top of the scale.
  c->radius = 0.25f;
  steps(1);
  EXPECT_FLOAT_EQ(c->fixtures()[0]->GetShape()->m_radius, 0.5f);

  BoxCollider* b = wall->getComponent<BoxCollider>();
  wall->setLocalScale({3, 1, 1});
  // Scale and size multiply: 0.2 by 3 gives a width of 0.6, so the box spans 0.3 either side of
  // 0.9 and 0.2 up and down. A point 0.28 out is inside and one 0.35 out is not.
  b->size = {0.2f, 0.4f};
  steps(1);
  EXPECT_TRUE(b->overlapPoint({0.9f + 0.28f, 0.18f}));
  EXPECT_FALSE(b->overlapPoint({0.9f + 0.35f, 0}));
  // Scaled to nothing: no shape, and back again.
  ball->setLocalScale({0, 0, 1});
  steps(1);
  EXPECT_TRUE(c->fixtures().empty());
  ball->setLocalScale({1, 1, 1});
  steps(1);
  EXPECT_EQ(c->fixtures().size(), 1u);
}

TEST_F(PhysicsTest, AMirroredPolygonKeepsItsShape) {
  SceneObject* o = object("ramp", {0, 0});
  PolygonCollider* p = add<PolygonCollider>(o, [](PolygonCollider& c) {
    c.points = {{0, 0}, {2, 0}, {0, 1}};
  });
  EXPECT_TRUE(p->overlapPoint({0.5f, 0.2f}));
  // Mirroring turns the order of the points from counter-clockwise to clockwise, so the shape must
  // come out right for both orders.
  o->setLocalScale({-1, 1, 1});  // facing the other way
  steps(1);
  EXPECT_TRUE(p->overlapPoint({-0.5f, 0.2f}));
  EXPECT_FALSE(p->overlapPoint({0.5f, 0.2f}));
  // A concave outline is cut into pieces that together cover it.
  SceneObject* u = object("u", {10, 0});
  PolygonCollider* cup = add<PolygonCollider>(u, [](PolygonCollider& c) {
    c.points = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  });
  // A Box2D polygon is convex, so one fixture could not leave the hollow open. Looking at the
  // count alone would not show a wrong cut, hence the points in both arms and between them.
  EXPECT_GT(cup->fixtures().size(), 1u);
  EXPECT_TRUE(cup->overlapPoint({10.5f, 1.5f}));
  EXPECT_TRUE(cup->overlapPoint({12.5f, 1.5f}));
  EXPECT_FALSE(cup->overlapPoint({11.5f, 1.5f}));  // the hollow
}

TEST_F(PhysicsTest, ABodyTypeChangeWaitsForTheEndOfTheTick) {
  SceneObject* girl = object("girl", {0, 0});
  Rigidbody* rb = body(girl);
  circle(girl, 0.2f);
  steps(10);
  rb->setBodyType(BodyType::Kinematic);
  EXPECT_EQ(rb->body()->GetType(), b2_dynamicBody);
  steps(1);
  EXPECT_EQ(rb->body()->GetType(), b2_kinematicBody);
  // A kinematic body ignores gravity but goes on at the speed it has. The ten steps of falling
  // left it one, which would carry it down if it were not cleared.
  rb->setVelocity({0, 0});
  float y = girl->position().y;
  steps(30);
  EXPECT_FLOAT_EQ(girl->position().y, y);
}

TEST_F(PhysicsTest, RemovingARigidbodyLeavesItsCollidersOnAStaticBody) {
  SceneObject* crate = object("crate", {0, 0});
  Rigidbody* rb = body(crate);
  BoxCollider* b = box(crate, {1, 1});
  steps(10);
  ASSERT_LT(crate->position().y, -0.01f);
  engine->destroy(rb);
  steps(1);  // it falls once more: the rigidbody goes at the end of the tick
  float y = crate->position().y;
  steps(30);
  // The collider has to land on the static body at the place the crate had reached, not at the
  // origin where it joined.
  EXPECT_FLOAT_EQ(crate->position().y, y);
  EXPECT_EQ(b->attachedRigidbody(), nullptr);
  EXPECT_TRUE(b->overlapPoint({0, y}));
}

TEST_F(PhysicsTest, AnInactiveBodyStaysWhereItIsAndWakesWhereItsObjectIs) {
  SceneObject* o = object("o", {0, 0});
  body(o);
  circle(o, 0.2f);
  o->setActive(false);
  steps(30);
  EXPECT_FLOAT_EQ(o->position().y, 0);
  o->setPosition({3, 3, 0});
  o->setActive(true);
  steps(1);
  EXPECT_NEAR(o->position().x, 3, 1e-4f);
  // Being below 3 after one step shows that the body both started from the place set while it was
  // inactive and falls again.
  EXPECT_LT(o->position().y, 3);
}

TEST_F(PhysicsTest, AColliderMovedUnderABodyGoesWithIt) {
  SceneObject* cart = object("cart", {0, 5});
  body(cart);
  box(cart, {1, 0.2f});
  SceneObject* flag = object("flag", {10, 10});
  BoxCollider* flagBox = box(flag, {0.2f, 0.2f});
  EXPECT_EQ(flagBox->attachedRigidbody(), nullptr);
  // With false the local values are kept, and the next line sets them, so the flag stands 0.5
  // above the cart wherever it stood before. Its box must now leave the static body for the
  // cart's.
  flag->setParent(cart, false);
  flag->setLocalPosition({0, 0.5f, 0});
  steps(30);
  EXPECT_EQ(flagBox->attachedRigidbody(), cart->getComponent<Rigidbody>());
  EXPECT_LT(cart->position().y, 4);
  EXPECT_TRUE(flagBox->overlapPoint(cart->transformPoint({0, 0.5f})));
  // And out again: it stays where it is, on its own.
  flag->setParent(nullptr, true);
  steps(1);
  Vec3 at = flag->position();
  steps(30);
  EXPECT_EQ(flagBox->attachedRigidbody(), nullptr);
  EXPECT_TRUE(flagBox->overlapPoint({at.x, at.y}));
  // Destroying a Box2D body frees the fixtures on it. Had the flag's box stayed on the cart's body
  // after leaving its parent, it would hold pointers to freed fixtures here.
  engine->destroy(cart);
  steps(2);  // the cart's body goes; the flag's fixtures were not on it any more
  EXPECT_TRUE(flagBox->overlapPoint({at.x, at.y}));
}

// ---- joints --------------------------------------------------------------------------------------

TEST_F(PhysicsTest, AHingeJointHoldsABodyAndBreaksWithItsConnectedBody) {
  SceneObject* hook = object("hook", {0, 5});
  Rigidbody* hookBody = body(hook, BodyType::Kinematic);
  box(hook, {0.2f, 0.2f});
  SceneObject* link = object("link", {0, 4});
  body(link);
  box(link, {0.2f, 1});
  // Added by code, then set: built at the next step with these fields.
  HingeJoint* j = link->addComponent<HingeJoint>();
  j->autoConfigureConnectedAnchor = false;
  // The two anchors do not meet at first: the link's is at 4 + 0.5 = 4.5 and the hook's at 5 - 0.4
  // = 4.6. The joint has to lift the link by 0.1, so reaching 4.6 shows that the fields set after
  // adding were used.
  j->anchor = {0, 0.5f};
  j->connectedBody = hookBody;
  j->connectedAnchor = {0, -0.4f};
  // The same shape without a joint, to show that the link stays up because of the joint and not
  // for want of gravity.
  SceneObject* free = object("free", {3, 4});
  body(free);
  box(free, {0.2f, 1});
  steps(120);
  ASSERT_NE(j->joint(), nullptr);
  EXPECT_NEAR(link->transformPoint({0, 0.5f}).y, 4.6f, 0.02f);
  EXPECT_NEAR(link->transformPoint({0, 0.5f}).x, 0, 0.02f);
  EXPECT_LT(free->position().y, -5);
  // The hook goes: the link falls, it is not pinned to the world.
  engine->destroy(hook);
  steps(60);
  // Box2D destroys a joint along with either of its bodies, so the component must let go of its
  // pointer. It must also not build a new joint to the world, as it does for a hinge that was
  // never given a connected body.
  EXPECT_EQ(j->joint(), nullptr);
  EXPECT_LT(link->position().y, 0);
}

TEST_F(PhysicsTest, AHingeJointWithoutAConnectedBodyHangsFromTheWorld) {
  SceneObject* lamp = object("lamp", {1, 2});
  body(lamp);
  box(lamp, {0.3f, 0.3f});
  // The anchor is local, so from a lamp at {1, 2} the fixed point is {1, 2.5}. With no other body
  // it is that world point which has to stay put.
  add<HingeJoint>(lamp, [](HingeJoint& h) { h.anchor = {0, 0.5f}; });
  steps(120);
  Vec2 top = lamp->transformPoint({0, 0.5f});
  EXPECT_NEAR(top.x, 1, 0.02f);
  EXPECT_NEAR(top.y, 2.5f, 0.02f);
}

// ---- removals in the middle of contacts ----------------------------------------------------------

TEST_F(PhysicsTest, RemovingOrHidingObjectsDuringContactsIsSafe) {
  struct Eater : Behaviour {
    void onCollisionEnter(Collision& c) override {
      g_log.push_back(gameObject().name + " ate " + c.gameObject->name);
      // Runs while contacts are being reported. The floor is destroyed by each of the twenty
      // drops, so asking again for an object already on its way out must be fine, and the drops
      // told later must still find the floor's object and name.
      engine().destroy(c.gameObject);
      engine().destroy(&gameObject());
    }
  };
  struct Hider : Behaviour {
    void onTriggerEnter(Collider& other) override {
      g_log.push_back(gameObject().name + " hid " + other.gameObject().name);
      other.gameObject().setActive(false);
    }
  };
  // Twenty drops land on the floor in the same tick; each eats it and goes with it.
  SceneObject* floor = object("floor", {0, 0});
  box(floor, {10, 0.2f});
  for (int i = 0; i < 20; ++i) {
    // The drops are 0.4 apart and 0.3 wide, so they do not touch one another, and they start 0.05
    // above the floor, all at the same height, so they land together.
    SceneObject* drop = object("drop" + std::to_string(i), {-4.0f + 0.4f * i, 0.3f});
    body(drop);
    circle(drop, 0.15f);
    add<Eater>(drop);
  }
  // A trigger hides what enters it.
  SceneObject* zone = object("zone", {0, 3});
  box(zone, {10, 0.5f}, true);
  add<Hider>(zone);
  SceneObject* a = object("a", {-1, 3});
  body(a);
  circle(a, 0.1f);
  add<ContactLog>(a);
  steps(60);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(count("drop" + std::to_string(i) + " ate floor"), 1);
    EXPECT_EQ(engine->scene().find("drop" + std::to_string(i)), nullptr);
  }
  EXPECT_EQ(engine->find("floor"), nullptr);
  EXPECT_EQ(count("zone hid a"), 1);
  // Zone and a are told of the same contact one after the other. Whether a hears it depends on
  // which comes first, since zone hides a; both outcomes are allowed, but not two lines.
  EXPECT_LE(count("a trigger zone"), 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_NEAR(a->position().y, 3, 0.01f);  // hidden after its first step, before it could fall
}

// ---- values Box2D cannot hold --------------------------------------------------------------------

std::string physicsLog(Engine& e) {
  std::string lines;
  for (auto& ev : e.trace().eventsOf("log")) lines += ev["line"].get<std::string>() + "\n";
  return lines;
}

TEST_F(PhysicsTest, ABodyWhosePoseOrSpeedIsNotFiniteIsRemovedByNameAndTheTickGoesOn) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    const char* what;
    BodyType type;
    // When false the victim gets no rigidbody, spoil is handed a null pointer and the type field
    // goes unused.
    bool hasBody;
    std::function<void(SceneObject&, Rigidbody*)> spoil;
  };
  const Case cases[] = {
      {"position NaN", BodyType::Dynamic, true, [&](SceneObject& o, Rigidbody*) { o.setPosition({nan, 0, 0}); }},
      {"position far away", BodyType::Dynamic, true, [](SceneObject& o, Rigidbody*) { o.setPosition({0, -1e30f, 0}); }},
      {"rotation infinite", BodyType::Dynamic, true, [&](SceneObject& o, Rigidbody*) { o.setRotation(inf); }},
      {"speed infinite", BodyType::Dynamic, true, [&](SceneObject&, Rigidbody* rb) { rb->setVelocity({inf, 0}); }},
      {"turning speed NaN", BodyType::Dynamic, true, [&](SceneObject&, Rigidbody* rb) { rb->setAngularVelocity(nan); }},
      {"gravity scale NaN", BodyType::Dynamic, true, [&](SceneObject&, Rigidbody* rb) { rb->gravityScale = nan; }},
      {"kinematic moved to NaN", BodyType::Kinematic, true, [&](SceneObject& o, Rigidbody*) { o.setPosition({0, nan, 0}); }},
      {"static wall moved to NaN", BodyType::Dynamic, false, [&](SceneObject& o, Rigidbody*) { o.setPosition({nan, nan, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SceneObject* ball = object("ball", {3, 0});
    body(ball);
    circle(ball, 0.2f);
    SceneObject* victim = object("victim", {0, 0});
    Rigidbody* rb = c.hasBody ? body(victim, c.type) : nullptr;
    box(victim, {1, 1});
    // The victim runs two good steps first, so the bad value meets a body that is already in the
    // world, not one being made.
    steps(2);
    c.spoil(*victim, rb);
    steps(2);
    EXPECT_EQ(engine->find("victim"), nullptr) << "removed";
    std::string log = physicsLog(*engine);
    EXPECT_NE(log.find("physics: removed 'victim'"), std::string::npos) << log;
    EXPECT_EQ(log.find("removed 'ball'"), std::string::npos) << log;
    float y = ball->position().y;
    steps(10);
    // A bad number that reached the solver could spread to other bodies. The ball, which touches
    // nothing, must still be falling by ordinary numbers.
    EXPECT_LT(ball->position().y, y) << "the rest of the world goes on";
    TearDown();
  }
}

TEST_F(PhysicsTest, ABodyMadeAtAPlaceOutsideTheWorldIsRemovedAtOnce) {
  // The position is bad before the body is added, and Box2D asserts on such values when a body is
  // created, so they have to be caught before it sees them.
  SceneObject* lost = object("lost", {std::nanf(""), 0});
  body(lost);
  circle(lost, 0.2f);
  SceneObject* far = object("far", {0, 0});
  add<Rigidbody>(far, [](Rigidbody& r) { r.linearDamping = -1; });  // Box2D asserts on this
  circle(far, 0.2f);
  steps(2);
  EXPECT_EQ(engine->find("lost"), nullptr);
  EXPECT_EQ(engine->find("far"), nullptr);
  std::string log = physicsLog(*engine);
  EXPECT_NE(log.find("removed 'lost'"), std::string::npos) << log;
  EXPECT_NE(log.find("removed 'far'"), std::string::npos) << log;
}

TEST_F(PhysicsTest, AShapeTooLargeOrNotFiniteHasNoFixturesAndIsReported) {
  struct Case {
    const char* what;
    std::function<void(SceneObject&)> make;
  };
  const float inf = INFINITY;
  // Unlike a bad pose, a bad shape does not cost the object its place in the scene: the wall
  // stays, its collider has no fixtures and the log names it. Finite values count too when they
  // are too large, as in the first and last cases.
  const Case cases[] = {
      {"box scaled by 1e30", [this](SceneObject& o) { o.setLocalScale({1e30f, 1, 1}); box(&o, {1, 1}); }},
      {"box of NaN size", [this](SceneObject& o) { box(&o, {std::nanf(""), 1}); }},
      {"circle scaled by infinity", [&](SceneObject& o) { o.setLocalScale({inf, inf, 1}); circle(&o, 0.5f); }},
      {"polygon with an infinite point", [&](SceneObject& o) {
         add<PolygonCollider>(&o, [&](PolygonCollider& p) { p.points = {{0, 0}, {inf, 0}, {0, 1}}; });
       }},
      {"edge far away", [&](SceneObject& o) {
         add<EdgeCollider>(&o, [&](EdgeCollider& e) { e.points = {{0, 0}, {1e9f, 0}}; });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SceneObject* wall = object("wall", {0, 0});
    c.make(*wall);
    SceneObject* ball = object("ball", {0, 2});
    body(ball);
    circle(ball, 0.2f);
    steps(60);
    // Asked for by the base type, since the kind of collider differs from case to case.
    EXPECT_TRUE(wall->getComponent<Collider>()->fixtures().empty());
    EXPECT_LT(ball->position().y, -1) << "nothing there to land on";
    EXPECT_NE(physicsLog(*engine).find("the collider on 'wall'"), std::string::npos);
    TearDown();
  }
}

TEST_F(PhysicsTest, TheWorldGoesBeforeItsComponentsWithoutHarm) {
  SceneObject* o = object("o", {0, 0});
  body(o);
  circle(o, 0.2f);
  add<HingeJoint>(o);
  steps(2);
  // There is nothing to check afterwards; the test passes when this returns. Body, circle and
  // joint still hold Box2D objects at this point, and TearDown later resets a pointer that is
  // already empty.
  engine.reset();  // the scene leaves first, then the world
}

// ---- scene files -----------------------------------------------------------------------------------

TEST(PhysicsScene, TheFieldTablesReadScenesByTheMembersNames) {
  GameHarness game;
  game.loadSceneJson(R"({"name": "physics_fields", "objects": [
    {"id": "hook", "name": "hook", "position": [0, 3], "components": [
      {"type": "Rigidbody", "bodyType": "kinematic", "useFullKinematicContacts": true},
      {"type": "CircleCollider", "radius": 0.1, "isTrigger": true}]},
    {"name": "link", "position": [0, 1], "components": [
      {"type": "Rigidbody", "mass": 2, "gravityScale": 1, "linearDamping": 0.1,
       "angularDamping": 0.2, "fixedRotation": false, "bullet": true},
      {"type": "BoxCollider", "size": [0.2, 1], "offset": [0, 0], "friction": 0.2,
       "bounciness": 0.1, "edgeRadius": 0},
      {"type": "HingeJoint", "connectedBody": {"ref": "hook"}, "anchor": [0, 0.5],
       "autoConfigureConnectedAnchor": false, "connectedAnchor": [0, -0.5],
       "enableCollision": false, "useLimits": true, "lowerAngle": -30, "upperAngle": 30}]},
    {"name": "ramp", "position": [0, -3], "components": [
      {"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1]]},
      {"type": "EdgeCollider", "points": [[-3, 0], [3, 0]]}]}
  ]})");
  game.run(2);
  SceneObject* link = game.find("link");
  ASSERT_NE(link, nullptr);
  Rigidbody* rb = link->getComponent<Rigidbody>();
  // The mass is the field's 2, not a value worked out from the box, whose area is 0.2.
  EXPECT_NEAR(rb->body()->GetMass(), 2, 1e-4f);
  EXPECT_TRUE(rb->body()->IsBullet());
  EXPECT_EQ(game.find("hook")->getComponent<Rigidbody>()->body()->GetType(), b2_kinematicBody);
  // The joint pulled the link's top to the point under the hook.
  Vec2 top = link->transformPoint({0, 0.5f});
  EXPECT_NEAR(top.x, 0, 0.05f);
  // The hook is at 3 and its anchor 0.5 below, so the joint point is at 2.5. The link's top starts
  // at 1 + 0.5 = 1.5 and has to be pulled up by 1.
  EXPECT_NEAR(top.y, 2.5f, 0.05f);
  EXPECT_EQ(game.find("ramp")->getComponent<EdgeCollider>()->fixtures().size(), 1u);
}

TEST(PhysicsScene, ABodyTypeIsANameAndAWrongOneIsRejected) {
  GameHarness game;
  try {
    game.loadSceneJson(R"({"name": "bad", "objects": [
      {"name": "crate", "components": [{"type": "Rigidbody", "bodyType": 1}]}]})");
    // FAIL leaves the test with a return and by default throws nothing, so the catch below sees
    // just what the loader threw.
    FAIL() << "a body type by number loaded";
  } catch (const std::exception& e) {
    std::string message = e.what();
    // The message has to lead to the mistake by itself: the object, the field and the values that
    // are allowed.
    EXPECT_NE(message.find("crate"), std::string::npos) << message;
    EXPECT_NE(message.find("bodyType"), std::string::npos) << message;
    EXPECT_NE(message.find("\"dynamic\" or \"kinematic\""), std::string::npos) << message;
  }
}

TEST(PhysicsScene, ValidateReportsABrokenLayerFile) {
  auto dir = std::filesystem::temp_directory_path() / "pinfall_physics_validate_test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "physics.json") << R"({"layers": {"0": "Default"}, "ignore": [["Default", "Lava"]]})";
  std::ostringstream out, err;
  // The problem is reported on the first stream and through the result 1. EXPECT goes on after a
  // failure, so the directory is removed at the end in that case too.
  EXPECT_EQ(runValidate(dir.string(), out, err), 1);
  EXPECT_NE(out.str().find("physics.json: \"ignore\": unknown layer \"Lava\""), std::string::npos)
      << out.str();
  std::filesystem::remove_all(dir);
}

}  // namespace
