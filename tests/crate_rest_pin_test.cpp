// Level 71's crate, armed, drops onto its second pin and waits there: that pin's name is one the
// level-71 crate ignores. Any other pin there sets it off on landing, far from the gate and the
// thrower, and the level can no longer be won.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "hazards/explosive.h"
#include "test_support.h"

namespace {

/// Level 71 with its second crate pin under another name.
std::string levelWithSecondPinNamed(const std::string& pin) {
  std::ifstream in(std::filesystem::path(PINFALL_ASSETS_DIR) / "scenes" / "level_71.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string shipped = R"("name": "key25")";
  const size_t at = text.find(shipped);
  if (at == std::string::npos) return {};
  return text.replace(at, shipped.size(), R"("name": ")" + pin + "\"");
}

size_t cues(const GameHarness& game, const std::string& name) {
  size_t n = 0;
  for (auto& e : game.trace("cue")) n += e.value("name", "") == name;
  return n;
}

struct CratePinCase {
  const char* pin;
  bool ignoredByTheCrate;
};

void PrintTo(const CratePinCase& c, std::ostream* os) { *os << c.pin; }

class CrateRestPinTest : public GameTest, public ::testing::WithParamInterface<CratePinCase> {};

TEST_P(CrateRestPinTest, TheArmedCrateRestsOnlyOnAPinItIgnores) {
  const CratePinCase& c = GetParam();
  const std::string scene = levelWithSecondPinNamed(c.pin);
  ASSERT_FALSE(scene.empty()) << "level 71 has no pin named key25";
  game.loadSceneJson(scene);
  game.applyActions(R"({"actions": [{"t": 1.2, "tap": "key_crate"}, {"t": 2.4, "tap": ")" +
                    std::string(c.pin) + R"("}, {"t": 4.2, "tap": "key_gold"}]})");

  // The crate has come down onto the second pin, well after it armed.
  game.run(2.3);
  SceneObject* trigger = game.find("tnt_trigger");
  if (c.ignoredByTheCrate) {
    ASSERT_NE(trigger, nullptr) << "the crate went off on the pin it should ignore";
    EXPECT_TRUE(trigger->getComponent<Explosive>()->wasCreate);
    EXPECT_GT(trigger->position().y, 1.0f) << "not resting on the pin";
    EXPECT_EQ(cues(game, "PlayBOOM"), 0u);
  } else {
    EXPECT_EQ(trigger, nullptr);
    EXPECT_EQ(cues(game, "PlayBOOM"), 1u);
  }

  game.run(10);
  EXPECT_EQ(cues(game, "PlayCrash_Wood"), c.ignoredByTheCrate ? 1u : 0u);
  EXPECT_EQ(cues(game, "Boss_Throw_Die"), c.ignoredByTheCrate ? 1u : 0u);
  EXPECT_EQ(game.outcome(), c.ignoredByTheCrate ? "win" : "none");
}

INSTANTIATE_TEST_SUITE_P(Level71, CrateRestPinTest,
                         ::testing::Values(CratePinCase{"key25", true}, CratePinCase{"key_rest", false}),
                         [](const auto& info) { return std::string(info.param.pin); });

}  // namespace
