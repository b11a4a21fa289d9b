// The hanging spike board falling on enemies' heads: the second goblin, both throwers and the
// spider die of it; the other goblins only carry it.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/render_components.h"
#include "test_support.h"

namespace {

struct SpikeCase {
  const char* enemyTemplate;
  const char* root;
  float y;
  const char* stateAfter;  ///< its animator's state once the board has landed
};

const SpikeCase kCases[] = {
    {"enemies/goblin2", "Boss_Goblin2", -0.13f, "die"},
    {"enemies/thrower", "Boss_Throw", 0.0f, "Death"},
    {"enemies/thrower2", "Boss_Throw2", 0.0f, "Death"},
    {"enemies/spider", "Spider", -0.27f, "die"},
    {"enemies/goblin", "Boss_Goblin", -0.13f, "ide"},
    {"enemies/goblin3", "Boss_Goblin3", -0.13f, "ide"},
};

class HangingSpikes : public GameTest, public ::testing::WithParamInterface<SpikeCase> {};

TEST_P(HangingSpikes, KillByTheHeadOnlyTheEnemiesWhoseHeadsFearThem) {
  const SpikeCase& c = GetParam();
  game.loadSceneJson(std::string(R"({"name": "spikes", "objects": [
    {"name": "ground", "position": [0, -0.8], "components": [{"type": "BoxCollider", "size": [12, 0.5]}]},
    {"template": ")") + c.enemyTemplate + R"(", "position": [0, )" + std::to_string(c.y) + R"(]},
    {"name": "board", "template": "hazards/spike_board_hanging", "position": [0, 1.6]}]})");
  game.run(2.0);
  SceneObject* enemy = game.find(c.root);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->getComponentInChildren<Animator>()->currentState(), c.stateAfter);
  EXPECT_EQ(game.find("board")->tag, "ban_chong_treo");
}

INSTANTIATE_TEST_SUITE_P(Enemies, HangingSpikes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.root); });

}  // namespace
