// Chains: built at start between a hook and a weight, cut by a held pointer one link per frame,
// headless on small scenes with the real link, hook and weight templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/scene_object.h"
#include "platform/validation.h"
#include "puzzle/Rope.h"
#include "test_support.h"

namespace {

std::filesystem::path puzzleFixture(const std::string& file) { return fixturePath("puzzle") / file; }

int linksLeft(GameHarness& game, const std::string& ropeName) {
  SceneObject* rope = game.find(ropeName);
  if (!rope) return -1;
  int n = 0;
  for (SceneObject* c : rope->children())
    if (c->tag == "Link" && !c->isBeingDestroyed()) ++n;
  return n;
}

class RopesTest : public GameTest {};

TEST_F(RopesTest, ASwipeAcrossOneChainOfThreeCutsOnlyThatChain) {
  game.loadSceneFile(puzzleFixture("three_chains.json"));
  game.applyActionsFile(puzzleFixture("three_chains_swipe.json"));
  game.run(0.9);
  for (const char* rope : {"rope0", "rope1", "rope2"}) EXPECT_EQ(linksLeft(game, rope), 6) << rope;
  // Hanging still, each weight where its chain holds it.
  for (const char* w : {"weight0", "weight1", "weight2"})
    EXPECT_NEAR(game.find(w)->position().y, 0.56, 0.05) << w;
  SceneObject* tutorial = game.find("tutorial");
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->activeSelf());

  // Where the swipe crosses the middle chain, a lookup of the first collider finds the trigger
  // zone laid over the chains, not the link.
  Collider* first = game.engine().physics().overlapPoint({0, 1.58f});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name, "zone");

  game.run(2.5);
  // The swipe crossed the middle chain under a trigger zone: one link went, the weight fell.
  EXPECT_EQ(linksLeft(game, "rope0"), 6);
  EXPECT_EQ(linksLeft(game, "rope1"), 5);
  EXPECT_EQ(linksLeft(game, "rope2"), 6);
  EXPECT_LT(game.find("weight1")->position().y, -2.5);
  EXPECT_NEAR(game.find("weight0")->position().y, 0.56, 0.1);
  EXPECT_NEAR(game.find("weight2")->position().y, 0.56, 0.1);
  EXPECT_FALSE(tutorial->activeSelf()) << "the first cut hides the tutorial";
}

struct PressCase {
  const char* what;
  bool overInterface;
  const char* script;
  int linksAfter;
};

constexpr char kPressOnLink[] =
    R"({"actions": [{"t": 0.5, "press": [1.5, 1.3]}, {"t": 1.0, "release": [1.5, 1.3]}]})";
// Across the chain within one frame: neither end is on a link, the path between is.
constexpr char kFastSwipe[] =
    R"({"actions": [{"t": 0.5, "swipe": [[1.0, 1.3], [2.0, 1.3]], "duration": 0.02}]})";

class RopePressTest : public GameTest, public ::testing::WithParamInterface<PressCase> {};

// A held press on a link cuts it, so does a swipe too fast to stop on the chain; the same press
// begun on a button or panel cuts nothing.
TEST_P(RopePressTest, APointerOverALinkCutsItUnlessItBeganOnTheInterface) {
  game.loadSceneFile(puzzleFixture("three_chains.json"));
  if (GetParam().overInterface) game.engine().input().uiBlocks = [](Vec2) { return true; };
  game.applyActions(GetParam().script);
  game.run(2);
  EXPECT_EQ(linksLeft(game, "rope2"), GetParam().linksAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, RopePressTest,
                         ::testing::Values(PressCase{"press_on_the_world", false, kPressOnLink, 5},
                                           PressCase{"press_on_a_panel", true, kPressOnLink, 6},
                                           PressCase{"fast_swipe", false, kFastSwipe, 5},
                                           PressCase{"fast_swipe_from_a_panel", true, kFastSwipe, 6}),
                         [](const auto& info) { return std::string(info.param.what); });

// A chain of its own, with the weight hanging at its end.
std::string oneChain(int links, int indexRope) {
  return R"({"name": "one_chain", "camera": {"size": 6.4}, "objects": [
    {"id": "hook", "name": "hook", "template": "puzzle/hook", "position": [0, 2]},
    {"id": "weight", "name": "weight", "template": "puzzle/weight_stone", "position": [0, 0.56]},
    {"name": "rope", "template": "puzzle/rope", "position": [0, 2],
     "components": {"Rope": {"hook": {"ref": "hook"}, "weigth": {"ref": "weight"},
                             "links": )" + std::to_string(links) + R"(, "index_rope": )" +
         std::to_string(indexRope) + "}}}]}";
}

struct ChainCase {
  int links;
  int indexRope;
  int weightJoints;
  Vec2 anchor;
  Vec2 connectedAnchor;
};

class ChainShapeTest : public GameTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainShapeTest, TheWeightHangsFromTheLastLinkAtItsAttachmentPoint) {
  const ChainCase& c = GetParam();
  game.loadSceneJson(oneChain(c.links, c.indexRope));
  game.run(0.1);
  auto* rope = game.find("rope")->getComponent<Rope>();
  ASSERT_EQ(static_cast<int>(rope->madeLinks().size()), std::max(c.links, 0));
  auto joints = game.find("weight")->getComponents<HingeJoint>();
  ASSERT_EQ(static_cast<int>(joints.size()), c.weightJoints);
  if (c.links <= 0) return;
  // The first link hangs from the hook's origin; each next one 1.4 link units below the last.
  auto* first = rope->madeLinks().front()->getComponent<HingeJoint>();
  EXPECT_EQ(first->connectedBody.get(), game.find("hook")->getComponent<Rigidbody>());
  EXPECT_EQ(first->connectedAnchor, (Vec2{0, 0}));
  EXPECT_FALSE(first->autoConfigureConnectedAnchor);
  for (size_t i = 1; i < rope->madeLinks().size(); ++i) {
    auto* j = rope->madeLinks()[i]->getComponent<HingeJoint>();
    EXPECT_EQ(j->connectedBody.get(), rope->madeLinks()[i - 1]->getComponent<Rigidbody>());
    EXPECT_EQ(j->connectedAnchor, (Vec2{0, -1.4f}));
  }
  HingeJoint* end = joints.front();
  EXPECT_EQ(end->connectedBody.get(), rope->madeLinks().back()->getComponent<Rigidbody>());
  EXPECT_EQ(end->anchor, c.anchor);
  EXPECT_EQ(end->connectedAnchor, c.connectedAnchor);
  EXPECT_NE(end->joint(), nullptr) << "the hinge is made in the physics";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainShapeTest,
    ::testing::Values(ChainCase{7, 0, 1, {0, 1}, {0, -0.6f}}, ChainCase{1, 1, 1, {-0.3f, 0}, {0, -0.6f}},
                      ChainCase{3, 2, 1, {0.3f, 0}, {0, -0.6f}}, ChainCase{3, 3, 1, {0, 0}, {0, 0}},
                      ChainCase{0, 0, 0, {}, {}}, ChainCase{-2, 0, 0, {}, {}}),
    [](const auto& info) {
      return "links_" + std::to_string(std::max(info.param.links, 0)) + "_index_" +
             std::to_string(info.param.indexRope) + (info.param.links < 0 ? "_negative" : "");
    });

// A rope that lacks its hook, its link template or its weight is reported by `pinfall validate`
// and, when played, builds nothing and breaks nothing.
TEST(RopeValidation, ARopeWithoutAPartIsReportedAndSkippedWhenPlayed) {
  TempDir dir;
  dir.write("templates/link.json", R"({"name": "link", "tag": "Link", "components": [
    {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "HingeJoint"}]})");
  dir.write("scenes/ropes.json", R"({"name": "ropes", "objects": [
    {"id": "hook", "name": "hook", "components": [{"type": "Rigidbody", "bodyType": "kinematic"}]},
    {"id": "weight", "name": "weight", "components": [{"type": "Rigidbody"}, {"type": "Weight"}]},
    {"name": "no_hook", "components": [{"type": "Rope", "linkPrefab": "link", "weigth": {"ref": "weight"}}]},
    {"name": "no_link", "components": [{"type": "Rope", "hook": {"ref": "hook"}, "weigth": {"ref": "weight"}}]},
    {"name": "no_weight", "components": [{"type": "Rope", "hook": {"ref": "hook"}, "linkPrefab": "link"}]},
    {"name": "whole", "components": [{"type": "Rope", "hook": {"ref": "hook"}, "linkPrefab": "link",
                                      "weigth": {"ref": "weight"}, "links": 2}]}]})");
  GameOptions options;
  options.assetsDir = dir.path();
  GameHarness game(options);
  std::vector<std::string> ropeErrors;
  for (auto& check : extraValidators())
    for (auto& line : check())
      if (line.find("Rope.") != std::string::npos) ropeErrors.push_back(line);
  ASSERT_EQ(ropeErrors.size(), 3u) << ::testing::PrintToString(ropeErrors);
  const char* expected[][2] = {{"no_hook", "Rope.hook is empty"},
                               {"no_link", "Rope.linkPrefab is empty"},
                               {"no_weight", "Rope.weigth is empty"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(ropeErrors[i].find(expected[i][0]), std::string::npos) << ropeErrors[i];
    EXPECT_NE(ropeErrors[i].find(expected[i][1]), std::string::npos) << ropeErrors[i];
  }

  game.loadScene("ropes");
  game.run(1);
  for (const char* name : {"no_hook", "no_link", "no_weight"})
    EXPECT_TRUE(game.find(name)->getComponent<Rope>()->madeLinks().empty()) << name;
  EXPECT_EQ(game.find("whole")->getComponent<Rope>()->madeLinks().size(), 2u);
  EXPECT_EQ(game.find("weight")->getComponents<HingeJoint>().size(), 1u);
}

}  // namespace
