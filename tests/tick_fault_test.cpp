// A rule that throws during a tick: with recovery on (the window), the fault is logged with its
// scene, object and behaviour and the menu loads; without it (headless runs), it ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "spine_support.h"

namespace {

/// Throws from the hook its `when` names.
class fault_probe : public Behaviour {
 public:
  // Filled from the scene's JSON through the field registered below. A value that no hook tests
  // for leaves the probe quiet.
  std::string when;
  void start() override {
    if (when == "start") fail();
    // The sequence waits before it throws, so the fault comes out of a later resume, when start()
    // has long returned.
    if (when == "sequence") startSequence(later());
  }
  void update() override {
    if (when == "update") fail();
    // Started from update(), yet the table below expects the fault to be put down to "sequence":
    // the sequence's own body counts, not the hook that started it.
    if (when == "sequence_now") startSequence(now());
  }
  void onTriggerEnter(Collider&) override {
    if (when == "onTriggerEnter") fail();
  }

 private:
  // The message carries `when`, so the test can tell that the recorded text is this probe's own.
  [[noreturn]] void fail() { throw std::runtime_error("probe broke in " + when); }
  Sequence later() {
    co_await wait(0.1f);
    fail();
  }
  Sequence now() {
    fail();
    // Never reached, but it makes this function a coroutine. Without it the call would throw as a
    // plain function, inside update() and before startSequence() had anything to run.
    co_return;
  }
};

}  // namespace

REGISTER_TYPE(fault_probe, t) { t.field(FIELD(when)); }

namespace {

// Neither object gives a position, so the two 1 by 1 boxes share the default place and overlap.
// With gravityScale 0 the body stays there, and its trigger collider gives the probe the
// onTriggerEnter case.
nlohmann::json faultScene(const std::string& when) {
  return {{"name", "level_broken"},
          {"objects",
           {{{"name", "probe"},
             {"components",
              {{{"type", "fault_probe"}, {"when", when}},
               {{"type", "BoxCollider"}, {"size", {1, 1}}}}}},
            {{"name", "falling_thing"},
             {"components",
              {{{"type", "Rigidbody"}, {"gravityScale", 0}},
               {{"type", "BoxCollider"}, {"size", {1, 1}}, {"isTrigger", true}}}}}}}};
}

// `when` picks where the probe throws and `hook` is the name the fault must report. They differ
// only for "sequence_now", which is reported as "sequence".
struct HookCase {
  const char* when;
  const char* hook;
};

class TickFaultTest : public ::testing::TestWithParam<HookCase> {};

}  // namespace

TEST_P(TickFaultTest, IsLoggedWithSceneObjectAndBehaviourAndTheMenuLoads) {
  const HookCase& c = GetParam();
  spine::Run run;
  run.engine->recoverFromFaultsWith("menu");
  run.engine->scenes().loadSceneJson(faultScene(c.when));
  // Long enough for the slowest case, which throws after a 0.1 s wait, and for the menu to load
  // after it.
  run.until(0.5);

  EXPECT_EQ(run.engine->scene().name(), "menu");
  ASSERT_TRUE(run.engine->lastFault().has_value());
  const TickFault& f = *run.engine->lastFault();
  EXPECT_EQ(f.scene, "level_broken");
  EXPECT_EQ(f.object, "probe");
  EXPECT_EQ(f.behaviour, "fault_probe");
  EXPECT_EQ(f.hook, c.hook);
  EXPECT_EQ(f.what, std::string("probe broke in ") + c.when);
  bool logged = false;
  // The logged line must equal describe() exactly; an event without a line counts as empty text.
  for (auto& e : run.events("log"))
    logged |= e.value("line", "") == f.describe();
  EXPECT_TRUE(logged);
  EXPECT_NE(f.describe().find("scene 'level_broken', object 'probe', behaviour fault_probe"),
            std::string::npos)
      << f.describe();
  // The game goes on in the menu.
  run.until(1.0);
  EXPECT_EQ(run.engine->scene().name(), "menu");
}

// Tests are named after `when` because GoogleTest needs unique names, and "sequence" appears twice
// among the hooks.
INSTANTIATE_TEST_SUITE_P(Hooks, TickFaultTest,
                         ::testing::Values(HookCase{"start", "start"},
                                           HookCase{"update", "update"},
                                           HookCase{"sequence", "sequence"},
                                           HookCase{"sequence_now", "sequence"},
                                           HookCase{"onTriggerEnter", "onTriggerEnter"}),
                         [](const auto& info) { return std::string(info.param.when); });

TEST(TickFault, WithoutRecoveryTheExceptionLeavesTheTick) {
  spine::Run run;
  run.engine->scenes().loadSceneJson(faultScene("update"));
  EXPECT_THROW(run.step(3), std::runtime_error);
}

// The failing scene is itself named "level_broken", so recovery would lead back to the scene that
// has just failed. The exception has to come out of the tick instead.
TEST(TickFault, AFaultInTheRecoverySceneItselfStillEndsTheGame) {
  spine::Run run;
  run.engine->recoverFromFaultsWith("level_broken");
  run.engine->scenes().loadSceneJson(faultScene("update"));
  EXPECT_THROW(run.step(3), std::runtime_error);
}

TEST(TickFault, AskingForTheEngineWithNoneRunningSaysSo) {
  // With an engine still alive, current() would have no reason to throw, so the rest is only worth
  // running without one.
  ASSERT_FALSE(Engine::hasCurrent());
  try {
    Engine::current();
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("no engine"), std::string::npos) << e.what();
  }
}

TEST(CodeTemplates, ValidateChecksThePathsCodeNames) {
  // The real assets hold every template the code names.
  {
    // The inner block ends this run, and its engine with it, before the second engine is made
    // below.
    spine::Run run;
    EXPECT_TRUE(validateCodeTemplates().empty());
  }
  // An assets folder without them: each path the code names is reported.
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "pinfall_code_templates_test";
  // Clears what an interrupted earlier run may have left, so the templates folder is really empty
  // and the error count equals the number of paths.
  fs::remove_all(dir);
  fs::create_directories(dir / "templates");
  EngineConfig config;
  config.assetsDir = dir;
  Engine engine(config);
  auto errors = validateCodeTemplates();
  EXPECT_EQ(errors.size(), codeTemplatePaths().size());
  for (const char* path : {"toast", "LiquidPhysics/DynamicParticle"}) {
    bool found = false;
    const std::string expected =
        "code names template '" + std::string(path) + "', which does not exist";
    for (auto& e : errors) found |= e == expected;
    EXPECT_TRUE(found) << path;
  }
  fs::remove_all(dir);
}
