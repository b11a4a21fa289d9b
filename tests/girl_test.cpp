// The girl: what touches her body decides her fate and, through it, the level's; the ground
// trigger sends the player toward her.
#include <gtest/gtest.h>

#include "characters/Girl_Manager.h"
#include "characters/Girl_listen.h"
#include "characters/PlayerManager.h"
#include "enemy_support.h"

using namespace enemies;

namespace {

// One row of the girl's rules. Times count in seconds from the first contact, and -1 means that
// the event must not happen at all.
struct GirlCase {
  const char* label;
  /// What touches her, in order, one tick apart.
  std::vector<std::pair<const char*, const char*>> contacts;  // name, tag
  /// Seconds after the first contact: her "die", the player's oh-no death and the fail
  /// (negative: none); her greeting ("jump").
  double diesAt;
  // Checked twice, against the player's death animation and the first fail flag, which must fall
  // together. In the rows where she dies it is 0.5 after diesAt, as in 0.3 and 0.8 for the enemy.
  double failAt;
  double greetsAt;
  /// The player's victory pose at once (treasure on her), and blood splashes.
  bool playerCheers;
  // Splashes that appeared over the whole watch, not those alive at its end.
  int blood;
  /// The rule set is closed afterwards.
  bool decided;
  // Gtest finds this by argument type and prints the label in its messages instead of the struct's
  // raw bytes.
  friend void PrintTo(const GirlCase& c, std::ostream* os) { *os << c.label; }
};

}  // namespace

class GirlRules : public ::testing::TestWithParam<GirlCase> {};

// Calls the listener directly instead of letting physics bring things together, which fixes the
// order and the moment of each contact. It then watches for 2.5 seconds and compares what was
// logged with the row.
TEST_P(GirlRules, HerBodyDecidesAsTheRuleSays) {
  const GirlCase& c = GetParam();
  ArenaRun run(arena(11, {girlObject(0)}));
  run.until(0.5);
  auto* body = run.findAny("girl_body")->getComponent<Girl_listen>();
  ASSERT_NE(body, nullptr);
  // The zero point for the row's times, taken before the first contact is made.
  double first = run.engine->time();
  for (auto [name, tag] : c.contacts) {
    // At x -1 the small collider ends at -0.95, clear of her body trigger, which spans -0.25 to
    // 0.25. The call below is therefore the one contact she gets from it.
    SceneObject* other = run.thing(name, tag, {-1, -3.5f});
    body->onTriggerEnter(*other->getComponent<Collider>());
    run.step();
  }
  int blood = 0, live = 0;
  // Adds up the rises in the number of live splashes, read tick by tick: 0, 1, 1, 0 counts as one.
  // Reading the count once at the end would miss splashes that have already gone.
  while (run.engine->time() < first + 2.5) {
    int now = run.count("blood");
    if (now > live) blood += now - live;
    live = now;
    run.step();
  }
  // A negative expectation demands that the event is absent; otherwise it must fall within one
  // tick of the time. The ASSERT leaves only this lambda, so the remaining checks still run after
  // a missing event.
  auto near = [&](std::optional<double> at, double expected, const char* what) {
    if (expected < 0) {
      EXPECT_FALSE(at) << what;
    } else {
      ASSERT_TRUE(at) << what;
      EXPECT_NEAR(*at - first, expected, kTick + 1e-6) << what;
    }
  };
  near(run.animatorTime("girl", "die"), c.diesAt, "her death");
  near(run.animatorTime("contentPlayer", "34_ Dizzy"), c.failAt, "the player's oh-no death");
  auto fails = run.flagTimes("FAIL_FLAG");
  // Turns the list of flags into an optional, so that no fail at all can be checked like a missing
  // animation. A later repeat of the flag is not looked at here.
  near(fails.empty() ? std::nullopt : std::optional<double>(fails[0]), c.failAt, "the fail");
  near(run.animatorTime("girl", "jump"), c.greetsAt, "her greeting");
  EXPECT_EQ(run.animatorTime("contentPlayer", "06_ Happy").has_value(), c.playerCheers);
  EXPECT_TRUE(run.flagTimes("WIN_FLAG").empty());  // her rules never win: the player's do
  EXPECT_EQ(blood, c.blood);
  EXPECT_EQ(body->fateDecided(), c.decided);
  // Once dead she must no longer be pushed or stood upon: her body turns kinematic and the first
  // collider on her root is off.
  if (c.diesAt >= 0) {
    SceneObject* girl = run.findAny("girl");
    EXPECT_EQ(girl->getComponent<Rigidbody>()->bodyType, BodyType::Kinematic);
    EXPECT_FALSE(girl->getComponents<Collider>().front()->enabled());
  }
}

// Dying and a closed rule set are separate things. The enemy row kills her yet leaves decided
// false, so a second touch is still answered, while the player row closes the rules without a
// death, which is why lava after him does nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, GirlRules,
    ::testing::Values(
        GirlCase{"lava", {{"DUNG_NHAM", "DynamicParticle"}}, 0, 0.5, -1, false, 0, true},
        GirlCase{"stone", {{"stone", "stone_weapon"}}, 0, 0.5, -1, false, 1, true},
        GirlCase{"enemy", {{"goblin", "Boss_Body"}}, 0.3, 0.8, -1, false, 0, false},
        GirlCase{"player", {{"body", "Player_Body"}}, -1, -1, 0.5, false, 0, true},
        // Once the player reached her, lava changes nothing.
        GirlCase{"player_then_lava", {{"body", "Player_Body"}, {"DUNG_NHAM", "DynamicParticle"}},
                 -1, -1, 0.5, false, 0, true},
        GirlCase{"treasure", {{"VANG", "DynamicParticle"}}, -1, -1, -1, true, 0, false},
        GirlCase{"something_else", {{"crate", "Untagged"}}, -1, -1, -1, false, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Girl, AStoneThatKillsHerIsRemovedAndHerCryIsNotDoubled) {
  ArenaRun run(arena(11, {girlObject(0)}));
  run.until(0.5);
  SceneObject* stone = run.thing("stone", "stone_weapon", {-1, -3.5f});
  run.findAny("girl_body")->getComponent<Girl_listen>()->onTriggerEnter(*stone->getComponent<Collider>());
  run.step();
  EXPECT_EQ(run.findAny("stone"), nullptr);
  // Only cues after 0.4 seconds count, which leaves out the cry she gives as the level starts. Of
  // the two calls the stone causes, one must sound and the other be dropped.
  int played = 0, dropped = 0;
  for (auto& e : run.events("cue"))
    if (e.value("name", "") == "PlayGirl_Hurt" && e["t"].get<double>() > 0.4)
      e.value("played", false) ? ++played : ++dropped;
  EXPECT_EQ(played, 1);
  EXPECT_EQ(dropped, 1);
  // The contact itself does not end the level: the outcome comes later, and only once.
  ASSERT_EQ(run.outcomes().size(), 0u);
  run.until(2.5);
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "fail");
}

TEST(Girl, AnEnemyTouchingHerTwiceRaisesTheFailTwiceButThePlayerDiesOnce) {
  ArenaRun run(arena(11, {girlObject(0)}));
  run.until(0.5);
  auto* body = run.findAny("girl_body")->getComponent<Girl_listen>();
  SceneObject* goblin = run.thing("goblin", "Boss_Body", {-1, -3.5f});
  body->onTriggerEnter(*goblin->getComponent<Collider>());
  // The second touch comes 0.2 seconds after the first, before her death at 0.3, while her rules
  // are still open. Both touches raise the flag, but the player's cry and the level's outcome must
  // stay single.
  run.until(0.7);
  body->onTriggerEnter(*goblin->getComponent<Collider>());
  run.until(3);
  EXPECT_EQ(run.flagTimes("FAIL_FLAG").size(), 2u);
  EXPECT_EQ(run.cueTimes("PlayPlayer_Oh_NO").size(), 1u);
  EXPECT_EQ(run.outcomes().size(), 1u);
}

TEST(Girl, TheManagerPublishesHerAndSheCriesOutAsTheLevelStarts) {
  ArenaRun run(arena(11, {girlObject(0)}));
  // A single tick must be enough for her manager to publish her and for the first cry.
  run.step();
  ASSERT_NE(Girl_Manager::Girl_Move.get(), nullptr);
  EXPECT_EQ(&Girl_Manager::Girl_Move->gameObject(), run.findAny("girl"));
  auto cries = run.cueTimes("PlayGirl_Hurt");
  ASSERT_EQ(cries.size(), 1u);
  EXPECT_LT(cries[0], 0.05);
  Girl_Manager::Girl_Move->FilpLeft();
  // Facing left is a negative x scale on her root.
  EXPECT_LT(run.findAny("girl")->localScale().x, 0);
}

// A rescue played through: the player steps on the ground trigger, walks to her, crouches; she
// greets him and the player's body rule wins the level. The trigger answers only to the name.
namespace {

// The box is 0.6 high around -3.6, so it stands on the ground's top at -3.9 and reaches up to
// -3.3, where a walking player's collider crosses it.
json groundTrigger(float x) {
  return {{"name", "ground_trigger"},
          {"position", {x, -3.6}},
          {"components",
           {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.4, 0.6}}},
            {{"type", "ground_gril_stringer"}}}}};
}

}  // namespace

TEST(Girl, TheGroundTriggerAnswersOnlyToTheObjectNamedPlayer) {
  // Shares the player's tag and the start of his name, and sits right on the trigger; zero gravity
  // keeps it there. Matching by tag or by prefix would therefore be caught.
  json decoy = {{"name", "Player_shadow"},
                {"tag", "Player"},
                {"position", {-2.2, -3.6}},
                {"components",
                 {{{"type", "Rigidbody"}, {"gravityScale", 0}},
                  {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.2, 0.2}}}}}};
  ArenaRun run(arena(11, {girlObject(1.0f), groundTrigger(-2.2f), decoy}, -5.0f));
  run.until(1.0);
  // The real player is still at -5, away from the trigger, so his move_index must be untouched.
  EXPECT_EQ(PlayerManager::player_move->move_index, 0);
}

TEST(Girl, TheGroundTriggerSendsThePlayerToHerAndReachingHerWins) {
  // The player starts on the trigger itself, 3.2 units left of the girl.
  ArenaRun run(arena(11, {girlObject(1.0f), groundTrigger(-2.2f)}, -2.2f));
  run.until(1.0);
  EXPECT_EQ(PlayerManager::player_move->move_index, 2);  // walking right, toward her
  run.until(8);
  auto crouch = run.animatorTime("contentPlayer", "24_ Crouch");
  ASSERT_TRUE(crouch);
  auto greet = run.animatorTime("girl", "jump");
  ASSERT_TRUE(greet);
  // Both moments are read from logged ticks, hence a tolerance of two ticks here and for the win.
  EXPECT_NEAR(*greet - *crouch, 0.5, 2 * kTick);
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "win");
  EXPECT_NEAR(run.flagTimes("WIN_FLAG").front() - *crouch, 1.8, 2 * kTick);
}
