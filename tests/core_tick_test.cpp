// The object model and the tick: start order, sequences, handles, removal, class-wide resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/type_registry.h"

namespace {
// Builds small scenes, advances an Engine with step or runFor, and checks what the behaviours did
// and when. Recorder writes its callbacks into g_log, while Timed stores the engine time at which
// its sequence resumes. The log is shared by the whole process, so CoreTest empties it and resets
// registered class-wide state before each test. Objects are set up first, then time advances, then
// the log, stamps or handles are compared.
std::vector<std::string> g_log;

class Recorder : public Behaviour {
 public:
  std::string label;
  int order = 0;
  int updates = 0;
  int executionOrder() const override { return order; }
  void awake() override { g_log.push_back("awake " + label); }
  void start() override { g_log.push_back("start " + label); }
  void update() override {
    // Only the first update is logged, so longer runs do not flood the log; the counter keeps
    // rising.
    if (updates++ == 0) g_log.push_back("update " + label);
  }
  void onDestroy() override { g_log.push_back("destroy " + label); }
};

// Fields are set before the behaviour joins, as the loader does.
Recorder* addRecorder(Engine& engine, const std::string& label, int order = 0,
                      SceneObject* parent = nullptr) {
  SceneObject* o = engine.scene().createObject(label, parent);
  auto r = std::make_unique<Recorder>();
  r->label = label;
  r->order = order;
  // awake runs inside this call, so the label must already be set. The object takes ownership, and
  // the cast is sound because the component passed in is a Recorder.
  return static_cast<Recorder*>(o->adoptComponent(std::move(r)));
}

struct CoreTest : ::testing::Test {
  void SetUp() override {
    g_log.clear();
    TypeRegistry::resetStatics();
  }
};

TEST_F(CoreTest, EveryStartRunsBeforeAnyUpdateByExecutionOrderThenSceneOrder) {
  Engine engine;
  addRecorder(engine, "a");
  addRecorder(engine, "boot", -100);
  addRecorder(engine, "b");
  engine.step();
  // Awakes follow creation. Starts are sorted by order, so "boot" with -100 goes first and the
  // ties a and b keep scene order. Updates ignore the order value, which is why "boot" returns to
  // second place.
  std::vector<std::string> expected = {"awake a",  "awake boot",  "awake b",  "start boot", "start a",
                                       "start b",  "update a",    "update boot", "update b"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(CoreTest, ObjectCreatedDuringUpdateStartsBeforeItsOwnFirstUpdate) {
  Engine engine;
  struct Spawner : Behaviour {
    void update() override {
      if (spawned) return;
      spawned = true;
      addRecorder(Engine::current(), "late");
    }
    bool spawned = false;
  };
  engine.scene().createObject("spawner")->addComponent<Spawner>();
  engine.step();
  // The new object appears during the updates, after this tick's starts have run, so it has only
  // been awakened.
  EXPECT_EQ(g_log, (std::vector<std::string>{"awake late"}));
  engine.step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"awake late", "start late", "update late"}));
}

TEST_F(CoreTest, InactiveObjectStartsOnceActivated) {
  Engine engine;
  Recorder* r = addRecorder(engine, "sleeper");
  // Drops the awake line, which was logged on creation, leaving only what activation causes.
  g_log.clear();
  r->gameObject().setActive(false);
  engine.step();
  EXPECT_TRUE(g_log.empty());
  r->gameObject().setActive(true);
  engine.step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"start sleeper", "update sleeper"}));
}

class Timed : public Behaviour {
 public:
  std::vector<double> stamps;
  // Takes its waits by value, so they live in the coroutine and stay valid after run() has
  // returned.
  Sequence twice(float a, float b) {
    co_await wait(a);
    stamps.push_back(Engine::current().time());
    co_await wait(b);
    stamps.push_back(Engine::current().time());
  }
  void run(float a, float b) { startSequence(twice(a, b)); }
};

TEST_F(CoreTest, SequenceResumesAtFirstTickAtOrAfterItsWait) {
  Engine engine;
  auto* t = engine.scene().createObject("t")->addComponent<Timed>();
  engine.step();  // t = 1/60
  t->run(1.8f, 0.0f);
  engine.runFor(3.0);
  ASSERT_EQ(t->stamps.size(), 2u);
  // The sequence begins after one tick, and 1.8 s is 108 ticks of 1/60 s, so it resumes on tick
  // 109, at about 1.8167 s.
  EXPECT_NEAR(t->stamps[0], 1.0 / 60 + 1.8, 1e-9);
  EXPECT_NEAR(t->stamps[1], t->stamps[0] + 1.0 / 60, 1e-9);  // a wait of 0 is the next tick
  EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(CoreTest, ManySequencesRunIndependently) {
  Engine engine;
  auto* t = engine.scene().createObject("t")->addComponent<Timed>();
  // First waits cycle through 0, 0.1, 0.2, 0.3 and 0.4 s. With the second wait of 0.5 s the
  // longest takes about 0.9 s, well inside the 2 s run, and 50 sequences leave two stamps each.
  for (int i = 0; i < 50; ++i) t->run(0.1f * static_cast<float>(i % 5), 0.5f);
  // A sequence counts as running as soon as it is started, before a tick has passed.
  EXPECT_EQ(engine.runningSequenceCount(), 50u);
  engine.runFor(2.0);
  EXPECT_EQ(t->stamps.size(), 100u);
  EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(CoreTest, SequenceEndsWhenItsObjectIsDeactivatedOrRemoved) {
  Engine engine;
  auto* a = engine.scene().createObject("a")->addComponent<Timed>();
  auto* b = engine.scene().createObject("b")->addComponent<Timed>();
  a->run(1, 1);
  b->run(1, 1);
  a->gameObject().setActive(false);
  engine.destroy(&b->gameObject());
  engine.runFor(3.0);
  // Only a's stamps are read, because b was removed together with its object during the run.
  EXPECT_TRUE(a->stamps.empty());
  EXPECT_EQ(engine.runningSequenceCount(), 0u);
  a->gameObject().setActive(true);
  engine.runFor(3.0);
  EXPECT_TRUE(a->stamps.empty());  // it does not come back with the object
}

TEST_F(CoreTest, SequenceThatDeactivatesItsOwnObjectStopsCleanly) {
  Engine engine;
  struct SelfStop : Behaviour {
    int steps = 0;
    Sequence go() {
      co_await wait(0.1f);
      ++steps;
      gameObject().setActive(false);
      ++steps;  // the current step finishes; the sequence ends at its next wait
      co_await wait(0.1f);
      ++steps;
    }
    void start() override { startSequence(go()); }
  };
  auto* s = engine.scene().createObject("s")->addComponent<SelfStop>();
  engine.runFor(1.0);
  // The increments on both sides of setActive count; the one after the second wait is never
  // reached.
  EXPECT_EQ(s->steps, 2);
  EXPECT_EQ(engine.runningSequenceCount(), 0u);
}

TEST_F(CoreTest, HandlesReadEmptyAfterRemovalAtTheEndOfTheTick) {
  Engine engine;
  Recorder* parent = addRecorder(engine, "parent");
  Recorder* child = addRecorder(engine, "child", 0, &parent->gameObject());
  Ref<SceneObject> parentRef = &parent->gameObject();
  Ref<Recorder> childRef = child;
  // Only the parent is named for removal; the child has to go with it.
  engine.destroy(&parent->gameObject());
  EXPECT_TRUE(parentRef);  // still there until the tick ends
  engine.step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(engine.find("child"), nullptr);
  auto first = std::find(g_log.begin(), g_log.end(), "destroy child");
  auto second = std::find(g_log.begin(), g_log.end(), "destroy parent");
  // If the child's line were missing, find would return end() and this comparison would fail.
  EXPECT_LT(first, second);  // children leave first
}

TEST_F(CoreTest, DelayedRemovalWaitsItsTime) {
  Engine engine;
  Ref<SceneObject> o = engine.scene().createObject("splash");
  engine.destroy(o.get(), 1.0f);
  // Stops 0.02 s short of the delay, and the next run ends 0.03 s past it. Both margins are wider
  // than one tick of 1/60 s, so rounding to whole ticks cannot change the answer.
  engine.runFor(0.98);
  EXPECT_TRUE(o);
  engine.runFor(0.05);
  EXPECT_FALSE(o);
}

TEST_F(CoreTest, LookupsFindActiveObjectsOnly) {
  Engine engine;
  SceneObject* root = engine.scene().createObject("root");
  SceneObject* child = engine.scene().createObject("kid", root);
  child->tag = "Player";
  EXPECT_EQ(engine.findWithTag("Player"), child);
  // Switching off the root hides the child from the engine's lookups although the child itself was
  // not touched.
  root->setActive(false);
  EXPECT_EQ(engine.findWithTag("Player"), nullptr);
  EXPECT_EQ(engine.find("kid"), nullptr);
  EXPECT_TRUE(engine.findAllWithTag("Player").empty());
  EXPECT_EQ(root->findChild("kid"), child);  // its own flag is still on
}

TEST_F(CoreTest, WorldTransformComposesThroughParents) {
  Engine engine;
  SceneObject* root = engine.scene().createObject("root");
  SceneObject* child = engine.scene().createObject("kid", root);
  root->setLocalPosition({1, 2, 0});
  root->setLocalRotation(90);
  root->setLocalScale({2, 2, 1});
  child->setLocalPosition({1, 0, 0});
  Vec3 p = child->position();
  // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2),
  // and moves by (1, 2) to (1, 4).
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  // Setting a world position has to undo the parent's chain: (5, 5) less (1, 2) is (4, 3), turned
  // back (3, -4), halved (1.5, -2) as the local position.
  child->setPosition({5, 5, 0});
  EXPECT_NEAR(child->position().x, 5, 1e-5);
  EXPECT_NEAR(child->position().y, 5, 1e-5);
  // The child's own scale is 1, so the 2 comes from its parent.
  EXPECT_FLOAT_EQ(child->lossyScale().x, 2);
}

int g_counter = 0;
// Registration happens once, when the program loads. Class-wide state without such a reset would
// carry its value from one test into the next.
REGISTER_STATIC_RESET([] { g_counter = 0; });

TEST_F(CoreTest, RegisteredResetsRestoreClassWideState) {
  g_counter = 7;
  TypeRegistry::resetStatics();
  EXPECT_EQ(g_counter, 0);
}
}  // namespace
