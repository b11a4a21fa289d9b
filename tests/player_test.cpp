// The player character and its body contact rules, from a pin pulled to the outcome.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/PlayerManager.h"
#include "characters/Player_Move.h"
#include "characters/trigger_player_body.h"
#include "core/GameManagerTarvex.h"
#include "core/Triger_Win_Fail.h"
#include "platform/physics/physics.h"
#include "spine_support.h"
#include "test_support.h"

using GM = GameManagerTarvex;

namespace {

constexpr double kTick = Engine::kTickSeconds;

}  // namespace

namespace {

/// Times of the "flag" events that raised `flag` in a harness run.
std::vector<double> flagTimes(const GameHarness& game, const std::string& flag) {
  // Times keep the order of the trace, so front() is the first time the flag was raised; an empty
  // result means it never was.
  std::vector<double> out;
  for (auto& e : game.trace("flag"))
    if (e.value("flag", "") == flag) out.push_back(e["t"].get<double>());
  return out;
}

// Gives the first time the player's rig entered the state. An empty optional means it never did,
// which a time of 0 could not express.
std::optional<double> animatorTime(const GameHarness& game, const std::string& state) {
  for (auto& e : game.trace("animator"))
    if (e.value("object", "") == "contentPlayer" && e.value("state", "") == state)
      return e["t"].get<double>();
  return std::nullopt;
}

// A cue event may record a request that was not played, so the name alone is not enough; an event
// without the "played" field counts as not played.
bool cuePlayed(const GameHarness& game, const std::string& cue) {
  for (auto& e : game.trace("cue"))
    if (e.value("name", "") == cue && e.value("played", false)) return true;
  return false;
}

// The first object with the name decides, and its parents must be active too. A missing object
// also gives false, so an EXPECT_FALSE on this does not prove that the object exists.
bool activeObject(const GameHarness& game, const std::string& name) {
  for (auto* o : const_cast<GameHarness&>(game).engine().scene().allObjects())
    if (o->name == name) return o->activeInHierarchy();
  return false;
}

}  // namespace

class LevelRoad : public GameTest {
 protected:
  // Both scenes get the same action script, so a difference in outcome comes from the scene alone.
  // The run is long enough for the fall, the wait and the outcome.
  void play(const char* scene) {
    game.loadSceneFile(spine::fixture(scene));
    game.applyActionsFile(spine::fixture("tap_key1.json"));
    game.run(7);
  }
};

TEST_F(LevelRoad, PulledPinDropsGoldOnThePlayerWhoWinsAndIsPaid) {
  play("road_gold.json");
  ASSERT_EQ(game.outcome(), "win");
  auto winFlags = flagTimes(game, "WIN_FLAG");
  ASSERT_FALSE(winFlags.empty());
  // Subtracting the 1.8 s wait gives the time of the contact: a flag raised at 3.0 s means the
  // gold touched the body at 1.2 s.
  double raised = winFlags.front();
  // The gold fell after the pull at 0.5 s, and the win came 1.8 s after it touched the body.
  EXPECT_GT(raised - 1.8, 0.5);
  EXPECT_LT(raised - 1.8, 2.5);
  // The controller takes the flag on its next frame; the player celebrates as it is raised.
  EXPECT_NEAR(game.outcomeTime(), raised + kTick, kTick + 1e-6);
  auto happy = animatorTime(game, "06_ Happy");
  ASSERT_TRUE(happy);
  EXPECT_NEAR(*happy, raised, 1e-6);
  EXPECT_TRUE(flagTimes(game, "FAIL_FLAG").empty());
  EXPECT_TRUE(cuePlayed(game, "playSoundOpenSword"));
  EXPECT_TRUE(cuePlayed(game, "PlayPlayer_SMILE"));
  EXPECT_TRUE(cuePlayed(game, "PlayWinLevel"));

  EXPECT_TRUE(activeObject(game, "win_panel"));
  EXPECT_FALSE(activeObject(game, "fail_panel"));
  EXPECT_EQ(GM::getNumberScore(), 50);
  EXPECT_EQ(GM::getUnclockLevel(), 2);
  EXPECT_EQ(GM::getNumberLife(), 3);
  // The pin slid all the way to its target and stays there.
  Vec3 pin = game.find("key1")->position();
  EXPECT_NEAR(pin.x, 4.0, 1e-4);
  EXPECT_FLOAT_EQ(pin.z, -3);
}

TEST_F(LevelRoad, LavaKillsThePlayerAndTheFailTakesAHeart) {
  play("road_lava.json");
  ASSERT_EQ(game.outcome(), "fail");
  auto dead = animatorTime(game, "38_ Dead");
  ASSERT_TRUE(dead);
  auto fails = flagTimes(game, "FAIL_FLAG");
  ASSERT_FALSE(fails.empty());
  // The death animation comes first and the flag follows it, so the order of this subtraction
  // matters: a flag raised before the animation would give a negative difference and fail.
  EXPECT_NEAR(fails.front() - *dead, 0.2, kTick + 1e-6);
  EXPECT_TRUE(flagTimes(game, "WIN_FLAG").empty());
  EXPECT_TRUE(cuePlayed(game, "Play_Hot_lava"));
  EXPECT_TRUE(cuePlayed(game, "PlayFailLevel"));

  EXPECT_TRUE(activeObject(game, "fail_panel"));
  // A win leaves the count at 3, so 2 here is exactly one heart taken, and the score of 0 shows
  // that nothing was paid.
  EXPECT_EQ(GM::getNumberLife(), 2);
  EXPECT_EQ(GM::getNumberScore(), 0);
  // The dead player is frozen: kinematic, its body collider off.
  Player_Move* move = PlayerManager::player_move.get();
  ASSERT_NE(move, nullptr);
  EXPECT_TRUE(move->DIE_PLAYER);
  SceneObject* player = game.find("Player");
  EXPECT_EQ(player->getComponent<Rigidbody>()->bodyType, BodyType::Kinematic);
  EXPECT_FALSE(player->getComponents<Collider>().front()->enabled());
}

// Runs the program as a separate process and reads only the last line of its output as the result,
// so earlier lines may hold anything.
TEST(LevelRoadCommandLine, TheRunReportsTheWinItsTimeAndTheSavedCoins) {
  ProcessResult r = runPinfall({"run", spine::fixture("road_gold.json").string(), "--actions",
                                spine::fixture("tap_key1.json").string(), "--seconds", "6"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = r.outLines();
  ASSERT_FALSE(lines.empty());
  auto result = nlohmann::json::parse(lines.back());
  EXPECT_EQ(result["outcome"], "win") << lines.back();
  // The pull comes at 0.5 s and the win waits 1.8 s after the contact, so 2.3 s is a lower bound
  // that the time of the fall must push the outcome beyond.
  EXPECT_GT(result["outcome_time"].get<double>(), 2.3) << lines.back();
  EXPECT_EQ(result["store"]["number_score"], 50) << lines.back();
}

TEST(PlayerBody, ADeathWithinTheWaitCancelsThePendingWin) {
  spine::Run run("gold_then_lava.json");
  run.until(5);
  auto outcomes = run.outcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].first, "fail");
  EXPECT_TRUE(run.flagTimes("WIN_FLAG").empty());
  // The happy pose starts when the win is raised, so its absence shows the pending win was dropped
  // and not merely hidden behind the fail.
  EXPECT_FALSE(run.animatorTime("contentPlayer", "06_ Happy"));
  EXPECT_EQ(GM::getNumberScore(), 0);
}

TEST(PlayerBody, TheRulesCloseOnceThePlayersFateIsDecided) {
  spine::Run run("lava_then_gold.json");
  run.until(5);
  // The gold landed on a dead player: no victory sequence, only the lava's one fail.
  EXPECT_EQ(run.flagTimes("FAIL_FLAG").size(), 1u);
  EXPECT_TRUE(run.flagTimes("WIN_FLAG").empty());
  EXPECT_FALSE(run.animatorTime("contentPlayer", "06_ Happy"));
  EXPECT_TRUE(trigger_player_body::fateDecided());
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "fail");
}

TEST(PlayerBody, AnExplosionElsewhereCancelsAPendingWinWithoutRaisingAFail) {
  spine::Run run("road_gold.json");
  run.until(0.5);
  run.tap("key1");
  run.until(2.0);  // gold has touched the body; the win is pending
  ASSERT_TRUE(run.flagTimes("WIN_FLAG").empty());
  // Called directly, with no object touching the body, to separate its effect on the pending win
  // from that of a deadly contact.
  trigger_player_body::getDieOutSide();
  // The contact came before 2.0 s, so a win that was not cancelled would have been raised before
  // 3.8 s, well inside this run.
  run.until(6);
  EXPECT_TRUE(run.outcomes().empty());
  EXPECT_TRUE(run.flagTimes("WIN_FLAG").empty());
  EXPECT_TRUE(PlayerManager::player_move->DIE_PLAYER);
}

// -- each rule of the body, by a contact made directly ----------------------------------------

struct BodyCase {
  const char* label;
  const char* name;
  const char* tag;
  // When true, the test puts an object tagged as the player's weapon in the scene. It has no
  // parent, so its presence is enough to arm the player.
  bool armed;
  const char* outcome;     ///< "win", "fail" or "" (none by 3 s)
  double outcomeAt;        ///< seconds after the contact the flag is raised
  const char* animation;   ///< state of "contentPlayer" expected, "" for none
  double animationAt;
  // A negative value means the order must stay what it was before the contact.
  int sortingOrder;        ///< base sorting order of the player's rig afterwards
};

class BodyRules : public ::testing::TestWithParam<BodyCase> {};

// Calls the trigger handler itself instead of letting something fall, so the delays count from a
// known time and only the name, the tag and the weapon vary between cases.
TEST_P(BodyRules, ContactDecidesAsTheRuleSays) {
  const BodyCase& c = GetParam();
  spine::Run run("quiet_level.json");
  run.until(0.5);
  if (c.armed) run.engine->scene().createObject("sword")->tag = "Weapon_On_PLayer";
  SceneObject* other = run.engine->scene().createObject(c.name);
  other->tag = c.tag;
  other->setPosition({-3, 5, 0});
  auto* collider = other->addComponent<BoxCollider>();
  int orderBefore = run.findAny("contentPlayer")->getComponent<RigRenderer>()->sortingOrder;

  double contact = run.engine->time();
  run.findAny("body")->getComponent<trigger_player_body>()->onTriggerEnter(*collider);
  // Three seconds outlast the longest delay in the table, 1.8 s, so a case that expects no outcome
  // has had time to show one.
  run.until(contact + 3);

  // An empty outcome also selects the fail flag here, but that is harmless: the next branch checks
  // both flags and does not use this one.
  std::string flag = std::string(c.outcome) == "win" ? "WIN_FLAG" : "FAIL_FLAG";
  if (std::string(c.outcome).empty()) {
    EXPECT_TRUE(run.flagTimes("WIN_FLAG").empty());
    EXPECT_TRUE(run.flagTimes("FAIL_FLAG").empty());
  } else {
    auto times = run.flagTimes(flag);
    ASSERT_FALSE(times.empty()) << flag;
    EXPECT_NEAR(times.front() - contact, c.outcomeAt, kTick + 1e-6);
  }
  if (std::string(c.animation).empty()) {
    EXPECT_EQ(run.findAny("contentPlayer")->getComponent<Animator>()->currentState(), "01_ Idle");
  } else {
    auto at = run.animatorTime("contentPlayer", c.animation);
    ASSERT_TRUE(at) << c.animation;
    EXPECT_NEAR(*at - contact, c.animationAt, kTick + 1e-6);
  }
  int order = run.findAny("contentPlayer")->getComponent<RigRenderer>()->sortingOrder;
  EXPECT_EQ(order, c.sortingOrder < 0 ? orderBefore : c.sortingOrder);
}

// Times count from the contact, not from each other: an unarmed enemy gives the dead pose at 0.3 s
// and the fail at 1.0 s, so 0.7 s lie between them. The goblin and the spider share those times
// and differ in the sorting order, 35 against unchanged.
INSTANTIATE_TEST_SUITE_P(
    EachRule, BodyRules,
    ::testing::Values(
        BodyCase{"gold", "VANG", "DynamicParticle", false, "win", 1.8, "06_ Happy", 1.8, -1},
        BodyCase{"diamond", "KIMCUONG", "DynamicParticle", false, "win", 1.8, "06_ Happy", 1.8, -1},
        BodyCase{"red_diamond", "KIMCUONG_DO", "DynamicParticle", false, "win", 1.8, "06_ Happy", 1.8, -1},
        BodyCase{"lava", "DUNG_NHAM", "DynamicParticle", false, "fail", 0.2, "38_ Dead", 0, -1},
        BodyCase{"stone", "stone", "stone_weapon", false, "fail", 0.2, "38_ Dead", 0, -1},
        BodyCase{"poison_gas", "GAS_GREEN", "DynamicParticle", false, "fail", 0.2, "34_ Dizzy", 0, -1},
        BodyCase{"enemy_unarmed", "goblin", "Boss_Body", false, "fail", 1.0, "38_ Dead", 0.3, 35},
        BodyCase{"spider_unarmed", "spider", "tag_spider_boss", false, "fail", 1.0, "38_ Dead", 0.3, -1},
        BodyCase{"enemy_armed", "goblin", "Boss_Body", true, "", 0, "42_SwordAttack", 0.5, -1},
        BodyCase{"chest", "chest", "treasure_body", false, "win", 1.8, "06_ Happy", 1.8, -1},
        BodyCase{"girl", "girl", "Girl_Body", false, "win", 1.8, "24_ Crouch", 0, -1},
        BodyCase{"spikes", "spikes", "ban_chong_body", false, "fail", 0.2, "38_ Dead", 0, -1},
        BodyCase{"anything_else", "crate", "Untagged", false, "", 0, "", 0, -1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PlayerBody, AThrownStoneIsRemovedByTheContact) {
  spine::Run run("quiet_level.json");
  run.step();
  SceneObject* stone = run.engine->scene().createObject("stone");
  stone->tag = "stone_weapon";
  stone->setPosition({-3, 5, 0});
  auto* collider = stone->addComponent<BoxCollider>();
  run.findAny("body")->getComponent<trigger_player_body>()->onTriggerEnter(*collider);
  // The stone is looked for one step after the contact, so the test holds whether the removal is
  // immediate or left to the end of the tick.
  run.step();
  EXPECT_EQ(run.findAny("stone"), nullptr);
}

// -- the controller's operations ------------------------------------------------------------

namespace {

// Deriving from the run lets the tests call its stepping and lookup functions directly. The
// controller is read only after half a second of play and is a borrowed pointer, null if none was
// published.
struct PlayerRun : spine::Run {
  PlayerRun() : spine::Run("quiet_level.json") {
    until(0.5);  // standing on the ground
    move = PlayerManager::player_move.get();
  }
  std::string state() const {
    return findAny("contentPlayer")->getComponent<Animator>()->currentState();
  }
  Player_Move* move = nullptr;
};

}  // namespace

TEST(PlayerMove, ManagerPublishesTheLevelsController) {
  PlayerRun run;
  ASSERT_NE(run.move, nullptr);
  EXPECT_EQ(&run.move->gameObject(), run.findAny("Player"));
}

TEST(PlayerMove, WalkingHoldsItsSpeedAndHopsAgainstAWall) {
  PlayerRun run;
  SceneObject* player = run.findAny("Player");
  float groundY = player->position().y;
  run.move->moveRight();
  EXPECT_EQ(run.state(), "13_ Run");
  EXPECT_GT(player->localScale().x, 0);
  run.until(1.0);
  // Half a second into the walk the speed is still 0.7, so it is held rather than given once and
  // lost to friction.
  EXPECT_NEAR(player->getComponent<Rigidbody>()->velocity().x, 0.7f, 1e-3);
  // The wall stops the walk; stuck windows of a little over 0.3 s end in hops.
  float highest = groundY;
  int hops = 0;
  bool rising = false;
  while (run.engine->time() < 5.0) {
    run.step();
    float vy = player->getComponent<Rigidbody>()->velocity().y;
    // Counts a hop only when the upward speed crosses 1.5, not on each step above it: speeds of
    // 2.0, 1.8, 1.0 and 2.0 make two hops. `rising` must be updated after this test, or no hop
    // would count.
    if (vy > 1.5f && !rising) ++hops;
    rising = vy > 1.5f;
    highest = std::max(highest, player->position().y);
  }
  // At 0.7 units per second the 4.5 s of walking would cover about 3.15 units if nothing stood in
  // the way.
  EXPECT_LT(player->position().x, 2.0f);
  EXPECT_GE(hops, 3);
  EXPECT_GT(highest, groundY + 0.1f);
}

TEST(PlayerMove, MoveLeftIgnoresItsArgument) {
  // Negative, zero and positive arguments must all walk left, which is move_index 1. Each value
  // gets a fresh level, so no earlier walk can satisfy the checks.
  for (float x : {-5.0f, 0.0f, 3.5f}) {
    PlayerRun run;
    run.move->moveLeft(x);
    EXPECT_EQ(run.move->move_index, 1) << x;
    EXPECT_LT(run.findAny("Player")->localScale().x, 0) << x;
    EXPECT_EQ(run.state(), "13_ Run") << x;
  }
}

TEST(PlayerMove, AnAttackLocksWalkingForOneAndAHalfSecondsOnce) {
  PlayerRun run;
  double t0 = run.engine->time();
  run.move->player_Fight_Boss();
  EXPECT_EQ(run.state(), "42_SwordAttack");
  run.until(t0 + 0.5);
  run.move->player_Fight_Boss();  // a second attack within the lock is ignored
  run.move->moveLeft();
  EXPECT_EQ(run.move->move_index, 0);
  EXPECT_TRUE(run.move->LOCK_ACTION);
  // Had the second attack restarted the lock, it would last until 2.0 s after t0 and still be
  // closed here, two ticks past 1.5 s.
  run.until(t0 + 1.5 + 2 * kTick);
  EXPECT_FALSE(run.move->LOCK_ACTION);
  EXPECT_EQ(run.move->move_index, 0);  // stands until told to walk again
  run.move->moveLeft();
  EXPECT_EQ(run.move->move_index, 1);
}

TEST(PlayerMove, OhNoOnAPlayerAlreadyTakenOverOnlyMarksTheDeath) {
  PlayerRun run;
  run.move->player_Get_WIN();
  run.step();
  run.move->player_Get_Die_OH_NO();
  EXPECT_TRUE(run.move->DIE_PLAYER);
  EXPECT_EQ(run.state(), "06_ Happy");
  // The state above shows only the current pose; the trace also rules out a dizzy pose that was
  // played and then replaced.
  EXPECT_FALSE(run.animatorTime("contentPlayer", "34_ Dizzy"));
}

// Death outranks victory in either order. Each order has its own block, so the first level is gone
// before the second one loads and publishes its controller.
TEST(PlayerMove, VictoryAfterDeathDoesNothingButDeathAfterVictoryReplacesIt) {
  {
    PlayerRun run;
    run.move->player_Get_Die();
    run.move->player_Get_WIN();
    EXPECT_EQ(run.state(), "38_ Dead");
  }
  {
    PlayerRun run;
    run.move->player_Get_WIN();
    run.move->player_Get_Die();
    EXPECT_EQ(run.state(), "38_ Dead");
    EXPECT_TRUE(run.move->DIE_PLAYER);
  }
}

TEST(PlayerMove, VictoryPoseReturnsToIdleAfterThreeSeconds) {
  PlayerRun run;
  double t0 = run.engine->time();
  run.move->player_Get_WIN();
  run.until(t0 + 3 + 2 * kTick);
  auto idle = run.events("animator");
  ASSERT_FALSE(idle.empty());
  // The events are not filtered by object, so this relies on the player's return to idle being the
  // last animator event in the level.
  EXPECT_EQ(idle.back()["state"], "01_ Idle");
  EXPECT_NEAR(idle.back()["t"].get<double>() - t0, 3.0, kTick + 1e-6);
  // Returning to idle ends the pose but not the takeover: the body is still kinematic.
  EXPECT_EQ(run.findAny("Player")->getComponent<Rigidbody>()->bodyType, BodyType::Kinematic);
}

TEST(PlayerMove, RescuingTheGirlLeavesTheBodyDynamic) {
  PlayerRun run;
  run.move->player_Get_WIN_Help_Girl();
  EXPECT_EQ(run.state(), "24_ Crouch");
  // The steps give a freeze time to show. An ordinary victory makes the body kinematic, while here
  // it must stay dynamic with its collider on.
  run.step(2);
  SceneObject* player = run.findAny("Player");
  EXPECT_EQ(player->getComponent<Rigidbody>()->bodyType, BodyType::Dynamic);
  EXPECT_TRUE(player->getComponents<Collider>().front()->enabled());
  run.move->moveLeft();  // taken over: walking is refused
  EXPECT_EQ(run.move->move_index, 0);
}

TEST(PlayerBody, InLevel59AnArmedAttackWalksOnTowardTheChest) {
  // Level 12 is the control: the scene, the contact and the timing are the same, so only the level
  // number can account for the walk.
  for (int level : {59, 12}) {
    spine::Run run("quiet_level.json");
    run.until(0.5);
    GM::setCurrentLevel(level);
    run.engine->scene().createObject("sword")->tag = "Weapon_On_PLayer";
    SceneObject* chest = run.engine->scene().createObject("chest");
    chest->tag = "treasure_body";
    chest->setPosition({1.5f, -3.3f, 0});
    SceneObject* enemy = run.engine->scene().createObject("goblin");
    enemy->tag = "Boss_Body";
    enemy->setPosition({-1.0f, 5, 0});
    auto* collider = enemy->addComponent<BoxCollider>();
    double contact = run.engine->time();
    run.findAny("body")->getComponent<trigger_player_body>()->onTriggerEnter(*collider);
    // The attack starts 0.5 s after the contact and locks walking for 1.5 s, so the walk can begin
    // at 2.0 s. The order given at 1.3 s has to wait 0.7 s for that.
    run.until(contact + 0.5 + 1.5 + 3 * kTick);
    auto walk = run.animatorTime("contentPlayer", "45_ Run Sword");
    if (level == 59) {
      ASSERT_TRUE(walk) << "walks on with the sword";
      // Ordered 0.8 s after the attack began, taken once the attack's lock lifts.
      EXPECT_NEAR(*walk - contact, 0.5 + 1.5, 2 * kTick + 1e-6);
      EXPECT_EQ(PlayerManager::player_move->move_index, 2);  // the chest is on the right
    } else {
      EXPECT_FALSE(walk) << "other levels stay after the attack";
      EXPECT_EQ(PlayerManager::player_move->move_index, 0);
    }
  }
}
