// The four explosives: what sets each off once armed, whom the blast kills, the walls they break,
// the effect-only one's lingering copies, and an explosive or a wall left without its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/trigger_player_body.h"
#include "enemies/enemy_scene_checks.h"
#include "enemy_support.h"
#include "hazards/explosive.h"

namespace {

using namespace enemies;

/// The explosive template of each name.
std::string templateOf(const std::string& kind) {
  if (kind == "TNT_listner") return "hazards/explosive";
  if (kind == "listener_tnt_67") return "hazards/explosive_67";
  if (kind == "listener_tnt_71") return "hazards/explosive_71";
  // Any kind not matched above gets the effect-only template, so a misspelled kind in a table
  // would quietly test that explosive instead of failing. TNT_listner_new arrives here by design.
  return "hazards/explosive_effect_only";
}

// Whatever the kind, the object is named "tnt": dropOnto and the tests' counts look it up by that
// name, so a scene should hold one at a time.
json explosiveAt(const std::string& kind, float x, float y) {
  return {{"name", "tnt"}, {"template", templateOf(kind)}, {"position", {x, y}}};
}

/// A block standing on the ground at x 3, as the child of "block_parent".
json blockAt(const std::string& name, const std::string& tag) {
  // The parent is what the tests count to see whether a wall broke. The block spans x 2.5 to 3.5.
  // With its centre at -3.75 and height 0.3 it reaches from -3.9, the top of the arena's ground
  // (-4.1 + 0.2), up to -3.6.
  return {{"name", "block_parent"},
          {"position", {3, -3.75}},
          {"children",
           {{{"name", name},
             {"tag", tag},
             {"components", {{{"type", "BoxCollider"}, {"size", {1.0, 0.3}}}}}}}}};
}

/// Drops the explosive from just above `at`.
void dropOnto(ArenaRun& run, Vec2 at) {
  // Moves the crate in one jump, so contacts at its old place end and landing begins new ones. It
  // then runs one second, which means that whatever the caller reads next is the state one second
  // after the drop, not at the moment of the blast.
  run.find("tnt")->setPosition({at.x, at.y, 0});
  run.until(run.engine->time() + 1.0);
}

// One row of the set-off table: the explosive's kind, then the name and tag given to the block it
// lands on. The two are separate because a kind may answer to either. In the rows below breaksWall
// is true only together with setsOff.
struct SetOffCase {
  const char* kind;
  const char* name;
  const char* tag;
  bool setsOff;
  bool breaksWall;
};

// The same block can mean different things to different kinds. "key_spin" untagged sets off
// TNT_listner but not listener_tnt_67, while the same name with wood_wall_tag does set off the 67
// and is broken by it. Rows that expect nothing matter as much as the others, since they catch a
// rule that has become too wide.
const SetOffCase kSetOffCases[] = {
    {"TNT_listner", "key15", "Untagged", true, false},
    {"TNT_listner", "key_spin", "Untagged", true, false},
    {"TNT_listner", "ground_ledge", "Untagged", true, false},
    {"TNT_listner", "plate", "Boss_Body", true, false},
    {"TNT_listner", "plate", "Player_Body", true, false},
    {"TNT_listner", "plate", "wood_wall_tag", false, false},
    {"TNT_listner", "boss_plate", "Untagged", false, false},
    {"TNT_listner", "plate", "circle_rock", false, false},
    {"listener_tnt_67", "key15", "Untagged", true, false},
    {"listener_tnt_67", "key_spin", "Untagged", false, false},
    {"listener_tnt_67", "key_spin2", "Untagged", true, false},
    {"listener_tnt_67", "key_spin", "wood_wall_tag", true, true},
    {"listener_tnt_67", "boss_plate", "Untagged", false, false},
    {"listener_tnt_67", "plate", "circle_rock", false, false},
    {"listener_tnt_71", "key15", "Untagged", true, false},
    {"listener_tnt_71", "key_spin", "Untagged", false, false},
    {"listener_tnt_71", "key_spin2", "Untagged", false, false},
    {"listener_tnt_71", "key250", "Untagged", false, false},
    {"listener_tnt_71", "boss_plate", "Untagged", true, false},
    {"listener_tnt_71", "plate", "circle_rock", true, false},
    {"listener_tnt_71", "plate", "wood_wall_tag", true, true},
    {"TNT_listner_new", "ground_ledge", "Untagged", true, false},
    {"TNT_listner_new", "key15", "Untagged", false, false},
    {"TNT_listner_new", "plate", "Boss_Body", false, false},
};

class ExplosiveSetOff : public ::testing::TestWithParam<SetOffCase> {};

// Works in two phases: the crate first rests on the ground at x 0 while it arms, then is dropped
// on the block at x 3. The first phase shows that an old contact does not count, the second that a
// new one counts only if the row says so.
TEST_P(ExplosiveSetOff, OnlyWhatItsRowNamesAndOnlyOnceArmed) {
  const SetOffCase& c = GetParam();
  ArenaRun run(arena(52, {explosiveAt(c.kind, 0, -3.6f), blockAt(c.name, c.tag)}));
  // Resting on the ground from the start: the contact began unarmed, and staying counts not.
  run.until(1.5);
  // Stops here if the crate is already gone, because dropOnto uses what find returns without a
  // check.
  ASSERT_EQ(run.count("tnt"), 1);
  EXPECT_EQ(run.count("explosion"), 0);
  // Proves that the explosive is armed before the drop. Without this, the rows with setsOff false
  // would also pass for one that was simply not armed yet.
  EXPECT_TRUE(run.component<Explosive>("tnt_trigger")->wasCreate);

  // Starts half a unit above the block's top at -3.6, so the landing is a contact begun after
  // arming.
  dropOnto(run, {3, -3.1f});
  const bool effectOnly = std::string(c.kind) == "TNT_listner_new";
  EXPECT_EQ(run.count("explosion"), c.setsOff ? 1 : 0);
  // The condition groups as (setsOff and not effectOnly) ? 0 : 1. The crate is gone only after a
  // real blast; the effect-only kind shows its explosion but stays in the scene and plays no
  // PlayBOOM.
  EXPECT_EQ(run.count("tnt"), c.setsOff && !effectOnly ? 0 : 1);
  EXPECT_EQ(run.cueCalls("PlayBOOM"), c.setsOff && !effectOnly ? 1 : 0);
  // Breaking a wall removes the block's parent, so the parent is counted rather than the block
  // itself.
  EXPECT_EQ(run.count("block_parent"), c.breaksWall ? 0 : 1);
  EXPECT_EQ(run.cueCalls("PlayCrash_Wood"), c.breaksWall ? 1 : 0);
  // Effect-only copies linger, so they are left out here. For the rest, the drop's own second plus
  // 1.5 more makes 2.5 seconds, enough for a blast in the first 0.7 seconds to have cleared its
  // effect.
  if (c.setsOff && !effectOnly) {
    // The effect is gone 1.8 seconds after the blast.
    run.until(run.engine->time() + 1.5);
    EXPECT_EQ(run.count("explosion"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExplosiveSetOff, ::testing::ValuesIn(kSetOffCases),
    [](const ::testing::TestParamInfo<SetOffCase>& info) {
      // Kinds repeat in the table and gtest needs unique names, so the row's index is appended:
      // the first listener_tnt_67 row, after eight TNT_listner rows, becomes listener_tnt_67_8.
      return std::string(info.param.kind) + "_" + std::to_string(info.index);
    });

// One row of the blast table: which explosive goes off beside which victim, and whether that
// victim dies. The victim string picks both the object to build and the way its death is read.
struct VictimCase {
  const char* kind;
  const char* victim;  ///< "player", "girl", "goblin", "thrower"
  bool dies;
};

// The kinds differ in whom they kill: TNT_listner spares the thrower that listener_tnt_71 kills,
// and TNT_listner_new harms neither victim tried with it.
const VictimCase kVictimCases[] = {
    {"TNT_listner", "player", true},    {"TNT_listner", "girl", true},
    {"TNT_listner", "goblin", true},    {"TNT_listner", "thrower", false},
    {"listener_tnt_67", "girl", true},  {"listener_tnt_67", "goblin", true},
    {"listener_tnt_71", "player", true}, {"listener_tnt_71", "thrower", true},
    {"TNT_listner_new", "player", false}, {"TNT_listner_new", "goblin", false},
};

class ExplosiveBlast : public ::testing::TestWithParam<VictimCase> {};

TEST_P(ExplosiveBlast, KillsWhatItsRowNamesWithinTheRadius) {
  const VictimCase& c = GetParam();
  const std::string victim = c.victim;
  // The victim's x. The crate arms at -1.5, which is 3.5 units away, and comes near only with the
  // drop.
  const float at = 2.0f;
  std::vector<json> objects = {explosiveAt(c.kind, -1.5f, -3.6f)};
  if (victim == "girl") objects.push_back(girlObject(at));
  if (victim == "goblin") objects.push_back(enemyObject(EnemyClass::Goblin, at));
  if (victim == "thrower") objects.push_back(enemyObject(EnemyClass::Throw, at));
  // The player stands at the blast only when he is the victim. Otherwise he waits at -5.5, eight
  // units from the drop at 2.5, so a fail flag cannot come from his own death.
  ArenaRun run(arena(52, objects, victim == "player" ? at : -5.5f));
  run.until(1.5);
  // A fail raised before the drop would be mistaken for the blast's work below.
  ASSERT_TRUE(run.flagTimes("FAIL_FLAG").empty());
  // Onto the ground, half a unit beside the victim (inside the smallest radius).
  dropOnto(run, {at + 0.5f, -3.5f});
  // Checked for the surviving rows too: a victim that lives counts only if there was an explosion.
  EXPECT_EQ(run.count("explosion"), 1);
  const bool failed = !run.flagTimes("FAIL_FLAG").empty();
  if (victim == "player" || victim == "girl") {
    EXPECT_EQ(failed, c.dies);
    EXPECT_EQ(trigger_player_body::diedBefore(), c.dies);
  } else {
    // An enemy's death must not fail the level, so this holds whether the row says it dies or not.
    EXPECT_FALSE(failed);
    WalkingEnemy* enemy =
        publishedEnemy(victim == "goblin" ? EnemyClass::Goblin : EnemyClass::Throw);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->isDead(), c.dies);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExplosiveBlast, ::testing::ValuesIn(kVictimCases),
    [](const ::testing::TestParamInfo<VictimCase>& info) {
      // Names a case by kind and victim without an index, so the table must not hold the same pair
      // twice.
      return std::string(info.param.kind) + "_" + info.param.victim;
    });

TEST(ExplosiveBlast, AVictimOutsideTheRadiusLives) {
  ArenaRun run(arena(52, {explosiveAt("TNT_listner", -1.5f, -3.6f)}, 2.0f));
  run.until(1.5);
  dropOnto(run, {4.0f, -3.5f});  // two units away: outside 1.5
  // Without an explosion the player's survival would prove nothing about the radius.
  EXPECT_EQ(run.count("explosion"), 1);
  EXPECT_TRUE(run.flagTimes("FAIL_FLAG").empty());
  EXPECT_FALSE(trigger_player_body::diedBefore());
}

TEST(EffectOnlyExplosive, LeavesItsCopiesButNoMoreThanItsBound) {
  ArenaRun run(arena(52, {explosiveAt("TNT_listner_new", 0, -3.6f)}));
  run.until(1.5);
  // Goes three drops past the bound. The expected count climbs by one with each drop until it
  // reaches kMaxLingeringEffects and then stays there, so the last three drops must add no net
  // copy. The loop can reuse one crate because this kind survives its own explosion.
  for (size_t i = 0; i < kMaxLingeringEffects + 3; ++i) {
    dropOnto(run, {0, -3.0f});
    EXPECT_EQ(static_cast<size_t>(run.count("explosion")), std::min(i + 1, kMaxLingeringEffects));
  }
  EXPECT_EQ(run.count("tnt"), 1);
  EXPECT_EQ(run.cueCalls("PlayBOOM"), 0);
}

TEST(ExplosiveSetOff, ContactsBegunInOneFrameGiveOneExplosion) {
  // Two ledges side by side, both named to set it off: the crate lands across them at once.
  auto ledge = [](const char* name, float x) {
    // With width 0.3 the ledges span 2.65 to 2.95 and 3.05 to 3.35, leaving a gap of 0.1 under the
    // crate's centre at x 3. Their tops are level at -3.6, so neither is met first.
    return json{{"name", name},
                {"position", {x, -3.75}},
                {"components", {{{"type", "BoxCollider"}, {"size", {0.3, 0.3}}}}}};
  };
  for (const char* kind : {"TNT_listner", "TNT_listner_new"}) {
    SCOPED_TRACE(kind);
    ArenaRun run(arena(52, {explosiveAt(kind, 0, -3.6f), ledge("ground_a", 2.8f), ledge("ground_b", 3.2f)}));
    run.until(1.5);
    dropOnto(run, {3, -3.1f});
    EXPECT_EQ(run.count("explosion"), 1);
    EXPECT_EQ(run.cueCalls("PlayBOOM"), std::string(kind) == "TNT_listner" ? 1 : 0);
  }
}

TEST(ExplosiveWithoutParent, RemovesWhatExistsAndValidateReportsIt) {
  // Here the listener sits on the root itself, so there is no parent to remove. The trigger box is
  // 0.58 wide around a solid one of 0.5 and reaches 0.04 past each side, which lets it touch the
  // ground the solid box rests on.
  json loose = {{"name", "loose_tnt"},
                {"position", {3, -3.0}},
                {"components",
                 {{{"type", "Rigidbody"}},
                  {{"type", "BoxCollider"}, {"size", {0.5, 0.5}}},
                  {{"type", "BoxCollider"}, {"size", {0.58, 0.58}}, {"isTrigger", true}},
                  {{"type", "TNT_listner"}, {"explodeEffect", "effects/explosion"}}}}};
  // The wall's top is at -3.1 + 1 = -2.1, so the later drop from -1.5 falls onto it.
  json wall = {{"name", "loose_wall"},
               {"tag", "wood_wall_tag"},
               {"position", {-3, -3.1}},
               {"components", {{{"type", "BoxCollider"}, {"size", {0.4, 2}}}}}};
  ArenaRun run(arena(52, {loose, wall, explosiveAt("listener_tnt_67", -3, 0.5f)}));
  auto errors = checkSceneCharacters(run.engine->scene(), "level_52");
  // An ASSERT because the next two lines index both entries.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("needs a parent"), std::string::npos);
  EXPECT_NE(errors[1].find("needs a parent"), std::string::npos);
  run.until(1.5);
  // Lifted before dropOnto runs any time, so both explosives fall afresh during the same second,
  // after arming.
  run.find("loose_tnt")->setPosition({3, -3.0f, 0});
  dropOnto(run, {-3, -1.5f});
  // The loose explosive fell after arming and removed itself; the 67 broke the loose wall.
  EXPECT_EQ(run.count("loose_tnt"), 0);
  EXPECT_EQ(run.count("loose_wall"), 0);
  // One cue from each of the two explosives: a missing parent does not silence the blast.
  EXPECT_EQ(run.cueCalls("PlayBOOM"), 2);
}

}  // namespace
