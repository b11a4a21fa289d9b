// The openers a passing pin sets off, one table row per opener: the player stands left of a zone
// that the pins slide through, and the marker lies right of it. Each row tells which pins are
// pulled, when the walk starts after the pull and where the player ends: stopped at the marker,
// walked on to the wall, or still at home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

enum class Ends { Home, AtMarker, AtWall };

struct OpenerCase {
  const char* opener;
  /// The opener's fields, as JSON members ("" for none but the target).
  const char* fields;
  /// The pins pulled, one after another, each a pin of the scene (keyA, keyB, keyC, key14,
  /// key15, key19).
  std::vector<const char*> pulls;
  /// Seconds from the last pull to the first step of the walk (negative: no walk).
  double walkAfter;
  Ends ends;
};

constexpr double kHomeX = -2.0, kMarkerX = 1.0;

/// The zone with `opener` and its fields, the six pins, the player at `playerX` and the marker;
/// an armed player has a sword object in the scene.
std::string openerScene(const char* opener, const char* fieldsJson, double playerX = kHomeX,
                        bool armed = false) {
  std::string fields = std::string(R"("target": {"ref": "marker"})") + (*fieldsJson ? ", " : "") + fieldsJson;
  std::string pins;
  const char* names[] = {"keyA", "keyB", "keyC", "key14", "key15", "key19"};
  for (int i = 0; i < 6; ++i) {
    const std::string n = names[i], y = std::to_string(-1.0 + 0.4 * i);
    pins += R"(, {"name": ")" + n + R"(", "template": "puzzle/drag_key_1", "position": [-2.2, )" + y +
            R"(], "components": {"drag_key_1": {"targetPoint": {"ref": "t_)" + n + R"("}}}},
      {"id": "t_)" + n + R"(", "name": "t_)" + n + R"(", "position": [2.6, )" + y + "]}";
  }
  return std::string(R"({"name": "openers", "camera": {"size": 6.4}, "objects": [
    {"name": "outcome", "components": [{"type": "Triger_Win_Fail"}]},
    {"template": "cave/shell"},
    {"name": "Player", "template": "characters/player", "position": [)") + std::to_string(playerX) + R"(, -3.88]},
    {"id": "marker", "name": "marker", "position": [1, -3.88]},)" +
         (armed ? R"({"name": "sword", "tag": "Weapon_On_PLayer"},)" : "") + R"(
    {"name": "zone", "position": [-0.4, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.3, 2.6]},
      {"type": ")" + opener + R"(", )" + fields + "}]}" + pins + "]}";
}

std::string sceneFor(const OpenerCase& c) { return openerScene(c.opener, c.fields); }

/// Taps the pins one after another, half a second apart from 0.5 s; returns the last tap's time.
double pullInTurn(GameHarness& game, const std::vector<const char*>& pulls) {
  std::string actions;
  double t = 0.5, last = 0;
  for (const char* pin : pulls) {
    actions += std::string(actions.empty() ? "" : ", ") + R"({"t": )" + std::to_string(t) + R"(, "tap": ")" + pin + "\"}";
    last = t;
    t += 0.5;
  }
  game.applyActions(R"({"actions": [)" + actions + "]}");
  return last;
}

/// The player's animator states, in the order they were entered.
std::vector<std::string> playerStates(const GameHarness& game) {
  std::vector<std::string> states;
  for (auto& e : game.trace("animator"))
    if (e.value("object", "") == "contentPlayer") states.push_back(e.value("state", ""));
  return states;
}

double firstRun(const GameHarness& game) {
  for (auto& e : game.trace("animator"))
    if (e.value("object", "") == "contentPlayer" && e.value("state", "") == "13_ Run") return e["t"].get<double>();
  return -1;
}

class KeyOpenerTest : public GameTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(KeyOpenerTest, APassingPinSetsOffTheWalkItsRowDescribes) {
  const OpenerCase& c = GetParam();
  game.loadSceneJson(sceneFor(c));
  const double last = pullInTurn(game, c.pulls);
  game.run(last + 9);
  const double run = firstRun(game);
  if (c.walkAfter < 0) {
    EXPECT_LT(run, 0) << "the player walked";
  } else {
    ASSERT_GT(run, 0) << "the player never walked";
    // The pin takes a few frames to reach the zone.
    EXPECT_GE(run - last, c.walkAfter);
    EXPECT_LT(run - last, c.walkAfter + 0.15);
  }
  const double x = game.find("contentPlayer")->position().x;
  switch (c.ends) {
    case Ends::Home: EXPECT_NEAR(x, kHomeX, 0.05); break;
    case Ends::AtMarker: EXPECT_NEAR(x, kMarkerX, 0.1); break;
    case Ends::AtWall: EXPECT_GT(x, 2.6); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyOpenerTest,
    ::testing::Values(
        // Fixed pin names, no stop: the player walks on to the wall.
        OpenerCase{"lisner_key_open", "", {"key15"}, 0, Ends::AtWall},
        OpenerCase{"lisner_key_open", "", {"key14"}, -1, Ends::Home},
        OpenerCase{"lisner_key_open20", "", {"key14"}, 0, Ends::AtWall},
        OpenerCase{"lisner_key_open27", "", {"key19"}, 0, Ends::AtMarker},
        // The level's pin name; once; the walk stops at the marker.
        OpenerCase{"listen_key_67", R"("nameKey": "keyA")", {"keyA"}, 0, Ends::AtMarker},
        OpenerCase{"listen_key_67", R"("nameKey": "keyA")", {"keyB"}, -1, Ends::Home},
        OpenerCase{"listen_open_key_80", R"("namekey": "keyA")", {"keyA"}, 0.5, Ends::AtMarker},
        OpenerCase{"listen_open_key40", R"("namekey": "keyA")", {"keyA"}, 0.5, Ends::AtMarker},
        OpenerCase{"listen_open_key29", R"("namekey": "keyA")", {"keyA"}, 0.5, Ends::AtMarker},
        OpenerCase{"listern_key_36", R"("namekey": "keyA")", {"keyA"}, 0.5, Ends::AtMarker},
        // Counted pins: all of them, in any order, and the walk starts at once. A pin's bar and
        // handle passing are one pin.
        OpenerCase{"listen_key_47", R"("namekey1": "keyA", "namekey2": "keyB")", {"keyB"}, -1, Ends::Home},
        OpenerCase{"listen_key_47", R"("namekey1": "keyA", "namekey2": "keyB")", {"keyB", "keyA"}, 0, Ends::AtMarker},
        OpenerCase{"open_key_64", R"("namekey1": "keyA", "namekey2": "keyB", "namekey3": "keyC")",
                   {"keyA", "keyC"}, -1, Ends::Home},
        OpenerCase{"open_key_64", R"("namekey1": "keyA", "namekey2": "keyB", "namekey3": "keyC")",
                   {"keyC", "keyA", "keyB"}, 0, Ends::AtMarker}),
    [](const auto& info) {
      std::string name = std::string(info.param.opener) + "_" + std::to_string(info.index);
      return name;
    });

// The opener that does nothing has no settings at all.
TEST_F(GameTest, TheEmptyOpenerOfItsLevelDoesNothing) {
  game.loadSceneJson(R"({"name": "inert", "objects": [
    {"template": "cave/shell"},
    {"name": "Player", "template": "characters/player", "position": [-2, -3.88]},
    {"name": "zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 6]},
                                    {"type": "listern_open_key_29"}]},
    {"name": "keyA", "template": "puzzle/drag_key_1", "position": [-2.2, 0],
     "components": {"drag_key_1": {"targetPoint": {"ref": "t"}}}},
    {"id": "t", "name": "t", "position": [2.6, 0]}]})");
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "keyA"}]})");
  game.run(4);
  EXPECT_NEAR(game.find("contentPlayer")->position().x, kHomeX, 0.05);
}

}  // namespace

namespace {

/// The zone with `opener` and a two-way pin "keyA" sliding through it, out and back.
std::string twoWayPinScene(const char* opener, const char* fields) {
  return std::string(R"({"name": "twice", "camera": {"size": 6.4}, "objects": [
    {"template": "cave/shell"},
    {"name": "Player", "template": "characters/player", "position": [-2, -3.88]},
    {"id": "marker", "name": "marker", "position": [1, -3.88]},
    {"name": "zone", "position": [-0.4, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.6]},
      {"type": ")") + opener + R"(", "target": {"ref": "marker"}, )" + fields + R"(}]},
    {"name": "keyA", "template": "puzzle/drag_key_collider", "position": [-2.2, 0],
     "components": {"drag_key_collider": {"targetPoint": {"ref": "t"}}}},
    {"id": "t", "name": "t", "position": [2.6, 0, -3]}]})";
}

// A two-way pin pulled out and back passes the zone twice, and counts twice.
TEST_F(GameTest, ATwoWayPinPassingTwiceCountsTwice) {
  game.loadSceneJson(twoWayPinScene("listen_key_47", R"("namekey1": "keyA", "namekey2": "keyZ")"));
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "keyA"}]})");
  game.run(2);
  EXPECT_NEAR(game.find("contentPlayer")->position().x, kHomeX, 0.05) << "one pass is one pin";
  game.applyActions(R"({"actions": [{"t": 2.5, "tap": "keyA"}]})");
  game.run(8);
  EXPECT_NEAR(game.find("contentPlayer")->position().x, kMarkerX, 0.1) << "the second pass counts";
}

// An opener that acts once ignores the pin sliding back: the player stays at the marker, where a
// second walk would take him on to the wall.
TEST_F(GameTest, AnOnceOpenerIgnoresThePinPassingAgain) {
  game.loadSceneJson(twoWayPinScene("listen_open_key_80", R"("namekey": "keyA")"));
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "keyA"}, {"t": 6, "tap": "keyA"}]})");
  game.run(6);
  ASSERT_NEAR(game.find("contentPlayer")->position().x, kMarkerX, 0.1);
  game.run(10);
  EXPECT_NEAR(game.find("contentPlayer")->position().x, kMarkerX, 0.1);
}

// The sword: an armed row walks with it and stops in its row's form; a plain row walks plainly,
// and so does the counted pins' stop.
struct FormCase {
  const char* opener;
  const char* fields;
  std::vector<const char*> pulls;
  const char* run;
  const char* stop;
};

class KeyOpenerFormTest : public GameTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(KeyOpenerFormTest, AnArmedPlayerWalksAndStopsInTheFormsOfTheRow) {
  const FormCase& c = GetParam();
  game.loadSceneJson(openerScene(c.opener, c.fields, kHomeX, /*armed=*/true));
  game.run(pullInTurn(game, c.pulls) + 9);
  const std::vector<std::string> states = playerStates(game);
  std::string run;
  for (const std::string& s : states)
    if (s.find("Run") != std::string::npos && run.empty()) run = s;
  EXPECT_EQ(run, c.run);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), c.stop);
  EXPECT_NEAR(game.find("contentPlayer")->position().x, kMarkerX, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyOpenerFormTest,
    ::testing::Values(
        FormCase{"listen_key_67", R"("nameKey": "keyA")", {"keyA"}, "45_ Run Sword", "41_ Sword"},
        FormCase{"listen_open_key40", R"("namekey": "keyA")", {"keyA"}, "45_ Run Sword", "01_ Idle"},
        FormCase{"listen_open_key_80", R"("namekey": "keyA")", {"keyA"}, "13_ Run", "01_ Idle"},
        FormCase{"listen_key_47", R"("namekey1": "keyA", "namekey2": "keyB")", {"keyA", "keyB"},
                 "45_ Run Sword", "01_ Idle"},
        FormCase{"open_key_64", R"("namekey1": "keyA", "namekey2": "keyB", "namekey3": "keyC")",
                 {"keyB", "keyC", "keyA"}, "45_ Run Sword", "01_ Idle"}),
    [](const auto& info) { return std::string(info.param.opener) + "_" + std::to_string(info.index); });

// The delayed opener's stop test starts with its walk: a player right of the marker walks left
// and is stopped there, though he stood beyond it while the opener waited.
TEST_F(GameTest, ADelayedOpenerStopsAPlayerWalkingLeftAtTheMarker) {
  game.loadSceneJson(openerScene("listen_open_key_80", R"("namekey": "keyA")", /*playerX=*/2.5));
  game.run(pullInTurn(game, {"keyA"}) + 9);
  ASSERT_NE(firstRun(game), -1) << "the player never walked";
  EXPECT_NEAR(game.find("contentPlayer")->position().x, kMarkerX, 0.1);
}

}  // namespace

namespace {

// The openers that send the first boss too. The boss waits on a shelf over the player's walk, one
// unit left of the player and as fast, so it only catches up once the player has stopped.
struct BossCase {
  const char* opener;
  /// Where the boss ends: stopped at the player (or the marker), or walked on to the wall.
  bool bossStops;
};

class KeyOpenerBossTest : public GameTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(KeyOpenerBossTest, TheBossWalksAfterThePinAndStopsAsItsRowSays) {
  const BossCase& c = GetParam();
  const OpenerCase opener{c.opener, R"("namekey": "keyA")", {"keyA"}, 0.5, Ends::AtMarker};
  std::string scene = sceneFor(opener);
  scene.insert(scene.size() - 2, R"(,
    {"name": "shelf", "template": "cave/stone_block", "position": [0, 2.2], "components": {"BoxCollider": {"size": [6.6, 0.2]}}},
    {"name": "Boss1", "template": "enemies/boss", "position": [-3, 3.0]})");
  game.loadSceneJson(scene);
  game.applyActions(R"({"actions": [{"t": 0.5, "tap": "keyA"}]})");
  SceneObject* boss = game.find("Boss1");
  game.run(0.9);
  const float home = boss->position().x;
  EXPECT_NEAR(home, -3, 0.05) << "the boss waits for the pin";
  game.run(0.4);  // half a second after the pin passed
  EXPECT_GT(boss->position().x, home + 0.05) << "the boss walks right, toward the player and the marker";
  game.run(9);
  EXPECT_NEAR(game.find("contentPlayer")->position().x, std::string(c.opener) == "listen_key_boss" ? kHomeX : kMarkerX, 0.1);
  if (c.bossStops)
    EXPECT_NEAR(boss->position().x, kMarkerX, 0.15);
  else
    EXPECT_GT(boss->position().x, 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyOpenerBossTest,
    ::testing::Values(
        // The boss stops where it meets the player's x, wherever the player stopped.
        BossCase{"listern_key_36", true},
        // Its stop test runs only while the player still walks: the player stops first, and the
        // boss walks on.
        BossCase{"listen_open_key29", false},
        // The player stays; the boss walks to the marker and stops there.
        BossCase{"listen_key_boss", true}),
    [](const auto& info) { return std::string(info.param.opener); });

}  // namespace

