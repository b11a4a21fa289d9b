// Every shipped level, headless: its solution wins it in a sane time, doing nothing does not, a few
// other orders of pulls do not all win, and nothing falls out of the cave on the way. The levels
// are found by their files; `pinfall orders` tries every order of a level, the suite a fixed few.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/action_script.h"
#include "app/pull_orders.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/scene_object.h"
#include "test_support.h"

namespace {

/// Seconds after the last pull by which a level's win has come, where a level needs longer than
/// kWinWithin (the walk of a gold zone takes longer than a fall).
constexpr double kWinWithin = 6;
const std::map<int, double> kSlowWins = {
    {5, 11},
    {18, 11},
    {20, 12},
    {21, 8},
    {31, 8},
    {33, 8},
    {35, 9},
    {36, 10},
    {37, 10},
    {40, 8},
    {57, 8},
    {59, 11},
    {60, 12},
    {68, 8},
    {75, 10},
    {89, 10},
    {90, 8},
};
/// Levels known to lose matter out of the cave, with what leaks; the check reports them without
/// failing until the leak is mended (and the entry removed).
const std::map<int, const char*> kKnownLeaks = {};

/// Levels whose pulled pins still stop within the picture, with why; the check skips them until
/// their pins are moved (and the entry removed).
const std::map<int, const char*> kPinsKeptInView = {};

std::filesystem::path solutionFile(int level) {
  return std::filesystem::path(PINFALL_ASSETS_DIR) / "solutions" /
         ("level_" + std::to_string(level) + ".json");
}

/// Every assets/scenes/level_N.json, by number.
std::vector<int> shippedLevels() {
  std::vector<int> levels;
  const std::regex name(R"(level_([1-9][0-9]*)\.json)");
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(PINFALL_ASSETS_DIR) / "scenes")) {
    std::smatch m;
    std::string file = e.path().filename().string();
    if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1]));
  }
  std::sort(levels.begin(), levels.end());
  return levels;
}

/// Time of the solution's last action.
double lastActionTime(int level) {
  auto script = nlohmann::json::parse(std::ifstream(solutionFile(level)));
  double last = 0;
  for (auto& a : script["actions"]) last = std::max(last, a["t"].get<double>());
  return last;
}

std::string sceneOf(int level) { return "level_" + std::to_string(level); }

/// Runs until the level is decided or `seconds` have passed.
void runUntilDecided(GameHarness& game, double seconds) {
  const double end = game.now() + seconds;
  while (game.now() < end - 1e-9 && game.outcome() == "none") game.run(std::min(0.5, end - game.now()));
}

/// What lies outside the cave: a dynamic body beside its side walls, below its ground's top or
/// above the walls (rising gas may leave at the top). Empty when all is inside.
std::vector<std::string> outsideTheCave(GameHarness& game) {
  Engine& engine = game.engine();
  float left = -1e9f, right = 1e9f, floor = -1e9f, top = 1e9f;
  for (SceneObject* o : engine.scene().allObjects()) {
    auto* box = o->getComponent<BoxCollider>();
    if (!box) continue;
    Vec3 p = o->position();
    if (o->name == "cave_side") {
      (p.x < 0 ? left : right) = p.x + (p.x < 0 ? 1 : -1) * box->size.x / 2;
      top = std::min(top, p.y + box->size.y / 2);
    } else if (o->name == "ground") {
      floor = std::max(floor, p.y + box->size.y / 2);
    }
  }
  std::vector<std::string> out;
  if (left < -1e8f || right > 1e8f || floor < -1e8f) return {"the level has no cave_side walls or ground"};
  const int gas = engine.physics().layerIndex("Gas");
  constexpr float kSlack = 0.05f;
  for (SceneObject* o : engine.scene().allObjects()) {
    auto* body = o->getComponent<Rigidbody>();
    if (!body || body->bodyType != BodyType::Dynamic || !o->activeInHierarchy()) continue;
    Vec3 p = o->position();
    bool inside = p.x > left - kSlack && p.x < right + kSlack && p.y > floor - kSlack &&
                  (p.y < top + kSlack || o->layer == gas);
    if (!inside)
      out.push_back(o->name + " (layer " + engine.physics().layerName(o->layer) + ") at (" +
                    std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
  }
  return out;
}

/// The camera's picture of the level, before any zoom: centre and half sizes.
struct Picture {
  Vec2 centre;
  float halfW, halfH;
};
Picture pictureOf(Camera& camera) {
  return {camera.gameObject().position().xy(), camera.orthographicSize * camera.aspect(), camera.orthographicSize};
}

/// The pins that have left their first place and, of those, the ones whose bar or handle still
/// shows in the level's picture. A pulled pin slides out of the picture rather than stay in it.
std::vector<std::string> pinsLeftInThePicture(GameHarness& game, const std::map<std::string, Vec3>& start,
                                              const Picture& view) {
  std::vector<std::string> out;
  const Vec2 c = view.centre;
  const float halfW = view.halfW, halfH = view.halfH;
  for (auto& [name, at] : start) {
    SceneObject* pin = game.find(name);
    if (!pin) continue;
    Vec3 p = pin->position();
    if (std::hypot(p.x - at.x, p.y - at.y) < 0.1f) continue;  // never pulled, or back at rest
    // The pin's length along its own axis, from its colliders.
    float lo = 0, hi = 0;
    if (auto* bar = pin->getComponent<BoxCollider>()) lo = -bar->size.x / 2, hi = bar->size.x / 2;
    if (auto* handle = pin->getComponent<CircleCollider>()) hi = std::max(hi, handle->offset.x + handle->radius);
    Vec2 a = pin->transformPoint({lo, 0}), b = pin->transformPoint({hi, 0});
    bool outside = std::min(a.x, b.x) > c.x + halfW || std::max(a.x, b.x) < c.x - halfW ||
                   std::min(a.y, b.y) > c.y + halfH || std::max(a.y, b.y) < c.y - halfH;
    if (!outside) out.push_back(name + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
  }
  return out;
}

/// Whether a landing sound played before `seconds`.
bool landingSoundBefore(GameHarness& game, double seconds) {
  for (auto& e : game.trace("cue")) {
    std::string name = e.value("name", "");
    if ((name == "Play_Treasure_Fall" || name == "Play_Heavy_Rock") && e.value("played", false) &&
        e.value("t", 0.0) < seconds)
      return true;
  }
  return false;
}

class LevelTest : public GameTest, public ::testing::WithParamInterface<int> {
 protected:
  int level() const { return GetParam(); }
  std::string scene() const { return sceneOf(level()); }
  void expectInsideTheCave(const std::string& when) {
    auto outside = outsideTheCave(game);
    if (auto known = kKnownLeaks.find(level()); known != kKnownLeaks.end()) {
      if (!outside.empty()) std::cout << scene() << " still leaks (" << known->second << ")\n";
      return;
    }
    std::string all;
    for (auto& o : outside) all += "\n  " + o;
    EXPECT_TRUE(outside.empty()) << when << ": " << outside.size() << " outside:" << all;
  }
};

TEST_P(LevelTest, SolutionWins) {
  ASSERT_TRUE(std::filesystem::is_regular_file(solutionFile(level()))) << "every level ships a solution";
  const double within = kSlowWins.count(level()) ? kSlowWins.at(level()) : kWinWithin;
  game.loadScene(scene());
  std::map<std::string, Vec3> pinsAtStart;
  for (auto& pin : scenePins(game.engine())) pinsAtStart[pin] = game.find(pin)->position();
  ASSERT_NE(Camera::main(), nullptr);
  const Picture view = pictureOf(*Camera::main());
  game.applyActionsFile(solutionFile(level()));
  const double last = lastActionTime(level());
  game.run(last + within + 2);
  ASSERT_EQ(game.outcome(), "win");
  std::string shown;
  for (auto& p : pinsLeftInThePicture(game, pinsAtStart, view)) shown += "\n  " + p;
  if (!kPinsKeptInView.count(level())) {
    EXPECT_TRUE(shown.empty()) << "pulled pins left in the picture:" << shown;
  }
  // The win follows the last pull: 1.8 s after the treasure reaches the player, then the
  // controller takes it; the fall (or the walk) comes before.
  EXPECT_GT(game.outcomeTime(), last + 1.8);
  EXPECT_LT(game.outcomeTime(), last + within);
  expectInsideTheCave("after the solution");
}

TEST_P(LevelTest, DoingNothingDoesNotWin) {
  game.loadScene(scene());
  game.run(20);
  // Undecided, or lost where the danger comes by itself (a boss walking up to the player).
  EXPECT_NE(game.outcome(), "win");
  EXPECT_FALSE(landingSoundBefore(game, 1.0)) << "what the level holds starts at rest, with no thud";
  expectInsideTheCave("after 20 s of nothing");
}

/// The pins the solution taps, in its order, with the times it taps them.
std::vector<std::pair<double, std::string>> solutionPulls(int level, const std::vector<std::string>& pins) {
  std::vector<std::pair<double, std::string>> pulls;
  for (auto& a : loadActionScript(solutionFile(level)).actions)
    if (a.kind == Action::Kind::Tap && std::find(pins.begin(), pins.end(), a.target) != pins.end())
      pulls.push_back({a.t, a.target});
  return pulls;
}

TEST_P(LevelTest, NotEveryOrderOfPullsWins) {
  game.loadScene(scene());
  const std::vector<std::string> pins = scenePins(game.engine());
  // Each pin alone, then the solution's pulls in reverse at the solution's times. With one pin
  // (or none: chains only) every order is the solution's, and only the cave is checked.
  std::vector<nlohmann::json> scripts;
  for (auto& pin : pins) scripts.push_back(pullScript({pin}, kDefaultPullGap));
  auto pulls = solutionPulls(level(), pins);
  nlohmann::json reversed = {{"actions", nlohmann::json::array()}};
  for (size_t i = 0; i < pulls.size(); ++i)
    reversed["actions"].push_back({{"t", pulls[i].first}, {"tap", pulls[pulls.size() - 1 - i].second}});
  scripts.push_back(reversed);

  int wins = 0;
  for (auto& script : scripts) {
    game.restart();
    game.loadScene(scene());
    game.applyActions(script.dump());
    runUntilDecided(game, pullRunSeconds(pins.size(), kDefaultPullGap));
    wins += game.outcome() == "win";
    expectInsideTheCave("after " + script.dump());
  }
  if (pins.size() >= 2) {
    EXPECT_LT(wins, static_cast<int>(scripts.size())) << "some pull order must lose or leave the level undecided";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelTest, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return sceneOf(info.param); });

struct WrongPullCase {
  int level;
  /// A wrong first pull (and, where the level needs it, what a hurried player does next).
  const char* script;
  /// What it ends in: "fail", or "none" where the pin just bounces back.
  const char* outcome;
};

class WrongPullTest : public GameTest, public ::testing::WithParamInterface<WrongPullCase> {};

TEST_P(WrongPullTest, WrongFirstPullDoesNotWin) {
  const WrongPullCase& c = GetParam();
  game.loadScene(sceneOf(c.level));
  game.applyActions(c.script);
  game.run(15);
  EXPECT_EQ(game.outcome(), c.outcome);
}

// Level 1 has a single pin: every pull is the right one.
INSTANTIATE_TEST_SUITE_P(
    Shipped, WrongPullTest,
    ::testing::Values(
        // Lava onto the gold.
        WrongPullCase{2, R"({"actions": [{"t": 0.5, "tap": "key1"}]})", "fail"},
        // Gold and uncooled lava together: the lava burns the gold and floods the player.
        WrongPullCase{3, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "fail"},
        // The chest into the lava.
        WrongPullCase{4, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "fail"},
        // The spike board first lands in the way; then the gold.
        WrongPullCase{5, R"({"actions": [{"t": 0.5, "tap": "key1"}, {"t": 2.0, "tap": "key2"}]})", "fail"},
        // The poison gas first: the gold's pin, pulled after it, slides away and catches none of it.
        WrongPullCase{5, R"({"actions": [{"t": 0.5, "tap": "key3"}, {"t": 2.5, "tap": "key2"}]})", "fail"},
        // The diamonds' pin strikes the water gate and comes back.
        WrongPullCase{6, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "none"},
        // The gold and the red diamonds into the lava.
        WrongPullCase{7, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "fail"},
        // The chest's pin strikes the lava gate and comes back.
        WrongPullCase{8, R"({"actions": [{"t": 0.5, "tap": "key2"}]})", "none"},
        // Dropped without the sword, the player walks unarmed into the patrolling goblin.
        WrongPullCase{41, R"({"actions": [{"t": 0.5, "tap": "key_player"}]})", "fail"},
        // The boss lands while the player is still locked in the goblin fight: his walk toward it
        // is refused and it stays alive.
        WrongPullCase{41, R"({"actions": [{"t": 0.5, "tap": "key_sword"}, {"t": 2.0, "tap": "key_player"},
                                          {"t": 3.0, "tap": "key_boss"}]})", "none"},
        // The left chain cut first swings the spikes over the floor, far from the thrower.
        WrongPullCase{42, R"({"actions": [{"t": 0.8, "swipe": [[-2.1, 2.3], [-1.4, 2.3]], "duration": 0.2},
                                          {"t": 3.0, "swipe": [[0.1, 2.2], [0.9, 2.2]], "duration": 0.2},
                                          {"t": 5.0, "tap": "key1"}]})", "fail"},
        // The player before the second thrower: nothing stands in the line of fire.
        WrongPullCase{43, R"({"actions": [{"t": 0.5, "tap": "key_player"}, {"t": 2.5, "tap": "key_thrower"}]})", "fail"},
        // The chest first: the first thrower dies before it could throw, and the second never can.
        WrongPullCase{43, R"({"actions": [{"t": 0.5, "swipe": [[-3.0, 2.2], [-2.2, 2.2]], "duration": 0.2},
                                          {"t": 2.0, "tap": "key_thrower"}, {"t": 4.0, "tap": "key_player"}]})", "none"},
        // The gold dropped in a hurry after the gas: the gas still drifting down meets the player.
        WrongPullCase{44, R"({"actions": [{"t": 0.5, "tap": "key_gas"}, {"t": 2.5, "tap": "key_gold"}]})", "fail"},
        // No lava on the thrower: its stone meets the player on his way to the gold.
        WrongPullCase{45, R"({"actions": [{"t": 0.5, "tap": "key_water"}, {"t": 2.5, "tap": "key_gold"}]})", "fail"}),
    [](const auto& info) { return sceneOf(info.param.level) + "_" + std::to_string(info.index); });

// Level 7's plan wins however the player times its last two pulls: no lava is left where the
// treasure passes.
TEST(LevelTimingTest, LevelSevensPlanWinsAtEveryPace) {
  struct Pace {
    double key2, key3;
  };
  for (Pace pace : {Pace{5.0, 6.0}, Pace{5.5, 7.0}, Pace{6.0, 6.5}, Pace{6.5, 8.0}, Pace{7.0, 9.0}}) {
    SCOPED_TRACE(testing::Message() << "key2 at " << pace.key2 << ", key3 at " << pace.key3);
    GameHarness game;
    game.loadScene("level_7");
    game.applyActions(R"({"actions": [{"t": 0.5, "tap": "key1"}, {"t": 4.0, "tap": "key1"}, {"t": )" +
                      std::to_string(pace.key2) + R"(, "tap": "key2"}, {"t": )" + std::to_string(pace.key3) +
                      R"(, "tap": "key3"}]})");
    runUntilDecided(game, pace.key3 + 8);
    EXPECT_EQ(game.outcome(), "win");
  }
}

// The chest of levels 4 and 8 comes down beside the player, on the ground, clear of the walls,
// not on his head.
TEST(LevelChestTest, TheChestLandsBesideThePlayer) {
  for (int level : {4, 8}) {
    SCOPED_TRACE(sceneOf(level));
    GameHarness game;
    game.loadScene(sceneOf(level));
    game.applyActionsFile(solutionFile(level));
    runUntilDecided(game, lastActionTime(level) + kWinWithin);
    ASSERT_EQ(game.outcome(), "win");
    SceneObject* chest = game.find("chest");
    SceneObject* player = game.find("contentPlayer");
    ASSERT_TRUE(chest && player);
    EXPECT_GT(std::fabs(chest->position().x - player->position().x), 0.6f) << "the chest is on the player";
    EXPECT_LT(chest->position().y, player->position().y + 0.3f) << "the chest is above the ground";
    for (SceneObject* o : game.engine().scene().allObjects()) {
      auto* box = o->getComponent<BoxCollider>();
      if (!box || o->name.rfind("wall_", 0) != 0 || !o->activeInHierarchy()) continue;
      const Vec3 w = o->position();
      const bool beside = std::fabs(chest->position().x - w.x) < box->size.x / 2 + 0.5f &&
                          std::fabs(chest->position().y - w.y) < box->size.y / 2 + 0.3f;
      EXPECT_FALSE(beside) << "the chest lies against " << o->name;
    }
  }
}

class StrikeMarkTest : public GameTest, public ::testing::WithParamInterface<int> {};

// The bouncing pin that strikes another pin shows why it comes back: its strike mark, drawn over
// it for 0.3 s.
TEST_P(StrikeMarkTest, AStruckPinShowsItsMarkWhileItIsHalted) {
  game.loadScene(sceneOf(GetParam()));
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "key2"}]})");
  SceneObject* pin = game.find("key2");
  ASSERT_NE(pin, nullptr);
  SceneObject* mark = pin->findChild("hit", true);
  ASSERT_NE(mark, nullptr) << "the pin template carries its strike mark";
  auto* look = mark->getComponent<SpriteRenderer>();
  ASSERT_NE(look, nullptr);
  EXPECT_FALSE(look->sprite.empty());
  EXPECT_FALSE(mark->activeSelf());
  double shown = -1, hidden = -1;
  while (game.now() < 4 && hidden < 0) {
    game.run(1.0 / 60);
    if (shown < 0 && mark->activeSelf()) shown = game.now();
    if (shown > 0 && !mark->activeSelf()) hidden = game.now();
  }
  ASSERT_GT(shown, 0) << "the pin never struck";
  EXPECT_NEAR(hidden - shown, 0.3, 1.5 / 60);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StrikeMarkTest, ::testing::Values(6, 8),
                         [](const auto& info) { return sceneOf(info.param); });

class LevelFlowTest : public GameTest {};

TEST_F(LevelFlowTest, FirstLevelShowsTheTutorialUntilThePinIsPressed) {
  game.loadScene("level_1");
  game.run(0.3);
  ASSERT_NE(game.find("tutorial"), nullptr);
  EXPECT_EQ(game.store().value("direction_level_1", 0), 1);
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "key1"}]})");
  game.run(1.0);
  EXPECT_EQ(game.find("tutorial"), nullptr);
}

TEST_F(LevelFlowTest, LaterLevelsCarryNoTutorial) {
  game.loadScene("level_2");
  game.run(0.3);
  EXPECT_EQ(game.find("tutorial"), nullptr);
  EXPECT_FALSE(game.store().contains("direction_level_2"));
}

TEST_F(LevelFlowTest, WinningLevelEightOffersTheRateDialogAndNextLoadsLevelNine) {
  game.loadScene("level_8");
  game.applyActionsFile(solutionFile(8));
  game.run(lastActionTime(8) + 8);
  ASSERT_EQ(game.outcome(), "win");
  EXPECT_NE(game.find("win_rate_dialog"), nullptr) << "the rate dialog on level 8";
  const double t = game.now() + 0.5;
  game.applyActions(R"({"actions": [{"t": )" + std::to_string(t) + R"(, "click": "next_button"}]})");
  game.run(6);
  EXPECT_EQ(game.engine().scenes().activeSceneName(), "level_9");
}

// Past the last shipped level the menu's start has no level to load: the request is refused
// with a log line and the menu stays.
TEST_F(LevelFlowTest, TheMenusStartAfterTheLastLevelStaysOnTheMenuWithALogLine) {
  const int next = shippedLevels().back() + 1;
  game.engine().store().setInt("unlock_level", next);
  game.loadScene("menu");
  game.applyActions(R"({"actions": [{"t": 0.5, "click": "start_button"}]})");
  game.run(6);
  EXPECT_EQ(game.engine().scenes().activeSceneName(), "menu");
  bool refused = false;
  for (auto& e : game.trace("log"))
    refused |= e.dump().find("level_" + std::to_string(next)) != std::string::npos;
  EXPECT_TRUE(refused) << "a log line about the missing level";
}

TEST(LevelBinaryTest, PinfallRunWinsTheFirstLevelWithItsSolution) {
  auto result = runPinfall({"run", "level_1", "--actions", solutionFile(1).string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto lines = result.outLines();
  ASSERT_FALSE(lines.empty());
  auto final = nlohmann::json::parse(lines.back());
  EXPECT_EQ(final["outcome"], "win");
  EXPECT_EQ(final["scene"], "level_1");
}

}  // namespace
