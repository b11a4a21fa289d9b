// The same scene and script give the same run, tick for tick: fixed ticks, seeded randomness and
// a fixed clock make the trace and the result repeat exactly, in process and through the binary.
#include <gtest/gtest.h>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "test_support.h"

/// Samples the watched objects' positions and a random draw every quarter second, as a timed
/// sequence, into trace events "probe".
class DeterminismProbe : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> watch;
  void start() override { startSequence(sample()); }

 private:
  Sequence sample() {
    for (int i = 0; i < 16; ++i) {
      co_await wait(0.25f);
      nlohmann::json positions = nlohmann::json::array();
      for (auto& o : watch)
        if (o) positions.push_back({o->position().x, o->position().y, o->rotation()});
      engine().trace().emit("probe", {{"positions", positions}, {"draw", engine().random().range(0, 1000)}});
    }
  }
};

REGISTER_TYPE(DeterminismProbe, t) { t.field(FIELD(watch)); }

namespace {

std::vector<nlohmann::json> runFalling() {
  GameHarness game;
  game.loadSceneFile(fixturePath("determinism") / "falling.json");
  game.run(4.5);
  return game.trace();
}

TEST(DeterminismTest, FallingBodiesAndASequenceRepeatExactly) {
  auto first = runFalling();
  auto second = runFalling();
  auto probes = [](const std::vector<nlohmann::json>& trace) {
    std::vector<nlohmann::json> out;
    for (auto& e : trace)
      if (e["event"] == "probe") out.push_back(e);
    return out;
  };
  auto p = probes(first);
  ASSERT_EQ(p.size(), 16u) << "the sequence sampled every quarter second";
  // The bodies really fell (the test is about a moving scene, not a still one).
  float y0 = p.front()["positions"][0][1].get<float>();
  float y1 = p.back()["positions"][0][1].get<float>();
  EXPECT_LT(y1, y0 - 2);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i].dump(), second[i].dump()) << "event " << i;
}

TEST(DeterminismTest, TheBinaryRunsALevelTheSameWayTwice) {
  std::vector<std::string> args{"run", (fixturePath("determinism") / "gold_road.json").string(), "--actions",
                                (fixturePath("determinism") / "tap_key1.json").string(), "--trace",
                                "--utc", "1767225600", "--seconds", "8"};
  auto a = runPinfall(args);
  auto b = runPinfall(args);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  auto lines = a.outLines();
  ASSERT_FALSE(lines.empty());
  auto result = nlohmann::json::parse(lines.back());
  EXPECT_EQ(result["outcome"], "win") << lines.back();
  EXPECT_TRUE(result["outcome_time"].is_number());
  EXPECT_GT(lines.size(), 3u) << "cues, animator states and flags are traced";
}

}  // namespace
