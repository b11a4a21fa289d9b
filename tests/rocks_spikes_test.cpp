// Rocks, spike boards and the chest are passive: they only sound on landing, by what they land
// on; the spike board kills the player through its tag.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// Counts the cue across the whole trace so far, whichever object caused it. An event without a
// name reads as an empty string and is not counted.
int cueCount(const GameHarness& game, const std::string& cue) {
  int n = 0;
  for (auto& e : game.trace("cue"))
    if (e.value("name", "") == cue) ++n;
  return n;
}

struct LandingCase {
  const char* label;
  const char* faller;    ///< the template that drops
  const char* floorName;
  const char* floorTag;
  bool floorTrigger;     ///< the floor has a trigger collider above its solid one
  const char* cue;
  int expected;          ///< cues heard
};

// GameTest supplies the game and is already a test fixture, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LandingSoundTest : public GameTest, public ::testing::WithParamInterface<LandingCase> {};

// Builds a scene of one floor and one faller from the row, lets it drop for two seconds and counts
// the cues.
TEST_P(LandingSoundTest, FallerSoundsByWhatItLandsOn) {
  const LandingCase& c = GetParam();
  // The explicit array keeps a single collider as a list, so the trigger below can be appended to
  // it.
  nlohmann::json floorComponents = nlohmann::json::array(
      {{{"type", "BoxCollider"}, {"size", {3, 0.4}}}});
  // The solid box is 0.4 high around y = -2, so its top is at -1.8. The trigger, raised by 0.5,
  // spans -1.7 to -1.3, so the faller passes through it before it reaches the solid floor.
  if (c.floorTrigger)
    floorComponents.push_back(
        {{"type", "BoxCollider"}, {"size", {3, 0.4}}, {"offset", {0, 0.5}}, {"isTrigger", true}});
  nlohmann::json scene = {
      {"name", "landing"},
      {"camera", {{"size", 6.4}}},
      {"objects",
       {{{"name", c.floorName}, {"tag", c.floorTag}, {"position", {0, -2}}, {"components", floorComponents}},
        {{"name", "faller"}, {"template", c.faller}, {"position", {0, 0}}}}}};
  game.loadSceneJson(scene.dump());
  game.run(2);
  // Without this check, a row that expects 0 cues would pass even if the faller never dropped.
  EXPECT_LT(game.find("faller")->position().y, -1.0f) << "it landed";
  // An exact count, so a cue repeated by a bounce within the two seconds fails the row too.
  EXPECT_EQ(cueCount(game, c.cue), c.expected);
}

constexpr const char* kRock = "hazards/rolling_rock";
constexpr const char* kSpikes = "hazards/spike_board";
constexpr const char* kChest = "hazards/treasure_chest";

// The rows pair fallers with floor names because the answer depends on both: ground_left sounds
// under the rock and the chest but not under the spikes. A head with a trigger above it gives the
// rock 2 cues, a solid one alone gives 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, LandingSoundTest,
    ::testing::Values(
        LandingCase{"rock_on_ground", kRock, "ground", "Untagged", false, "Play_Heavy_Rock", 1},
        LandingCase{"rock_on_ground_piece", kRock, "ground_left", "Untagged", false, "Play_Heavy_Rock", 1},
        LandingCase{"rock_on_pin", kRock, "key3", "Untagged", false, "Play_Heavy_Rock", 1},
        LandingCase{"rock_on_rock", kRock, "ROCK", "Untagged", false, "Play_Heavy_Rock", 1},
        LandingCase{"rock_on_wall", kRock, "wall", "Untagged", false, "Play_Heavy_Rock", 0},
        LandingCase{"rock_on_solid_head", kRock, "head", "head_boss", false, "Play_Heavy_Rock", 1},
        LandingCase{"rock_through_head_trigger", kRock, "head", "head_boss", true, "Play_Heavy_Rock", 2},
        LandingCase{"spikes_on_ground", kSpikes, "ground", "Untagged", false, "Play_Treasure_Fall", 1},
        LandingCase{"spikes_on_ground_piece", kSpikes, "ground_left", "Untagged", false, "Play_Treasure_Fall", 0},
        LandingCase{"spikes_on_pin", kSpikes, "key_spin", "Untagged", false, "Play_Treasure_Fall", 1},
        LandingCase{"spikes_on_rock", kSpikes, "ROCK", "Untagged", false, "Play_Treasure_Fall", 0},
        LandingCase{"chest_on_ground_piece", kChest, "ground_left", "Untagged", false, "Play_Treasure_Fall", 1},
        LandingCase{"chest_on_pin", kChest, "key", "Untagged", false, "Play_Treasure_Fall", 1},
        LandingCase{"chest_on_rock", kChest, "ROCK", "Untagged", false, "Play_Treasure_Fall", 1},
        LandingCase{"chest_on_wall", kChest, "wall", "Untagged", false, "Play_Treasure_Fall", 0}),
    [](const auto& info) { return std::string(info.param.label); });

class SpikeBoardTest : public GameTest {};

TEST_F(SpikeBoardTest, SpikeBoardFallingOnThePlayerKillsItAndFailsTheLevel) {
  game.loadSceneFile(fixturePath("hazards") / "spikes_on_player.json");
  game.run(3);
  EXPECT_EQ(game.outcome(), "fail");
  // One matching event anywhere in the trace is enough, and later animator states do not clear it.
  // The state name is compared exactly, including the space after the underscore.
  bool dead = false;
  for (auto& e : game.trace("animator"))
    dead |= e.value("object", "") == "contentPlayer" && e.value("state", "") == "38_ Dead";
  EXPECT_TRUE(dead);
}

}  // namespace
