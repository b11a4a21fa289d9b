// `pinfall validate` on the characters of a scene: one enemy per class and one manager per
// class, each enemy tagged with a trigger to be hit by, and every reference a rule reads set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "enemies/enemy_scene_checks.h"
#include "enemy_support.h"
#include "test_support.h"

using namespace enemies;
namespace fs = std::filesystem;

namespace {

// Runs the scene character checks over a table of small scenes built in memory by adding to, or
// taking from, ready-made enemy and girl objects. A row flows from cases() through the
// parameterised fixture: its objects go into a level 20 arena, an engine loads that, and the
// loaded scene is passed to checkSceneCharacters. A row without an error text must come back with
// no errors; any other row must find its text inside at least one error. A last test drives the
// command line over a temporary assets folder to show that validate reaches these rules too.
struct CheckCase {
  const char* label;
  std::vector<json> objects;
  /// A part of an error expected; empty: the scene is clean.
  const char* error;
  // gtest calls this when it prints a parameter, so a failing row shows its label rather than a
  // dump of bytes.
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }
};

// Works on its own copy, so calls can be nested, as the untagged spider row does to drop two
// children. Only direct children are searched, and an object without a match comes back unchanged.
json without(json o, const std::string& child) {
  auto& children = o["children"];
  for (auto it = children.begin(); it != children.end(); ++it)
    if ((*it)["name"] == child) {
      children.erase(it);
      // Erasing invalidates the iterator, so the loop has to end here.
      break;
    }
  return o;
}

json withTag(json o, const char* tag) {
  o["tag"] = tag;
  return o;
}

/// The enemy with none of its colliders a trigger.
json withoutTriggers(json o) {
  // Colliders are recognised by having an isTrigger field, whatever their type. Only components of
  // direct children are changed, not those of the enemy object itself.
  for (auto& child : o["children"])
    for (auto& c : child["components"])
      if (c.contains("isTrigger")) c["isTrigger"] = false;
  return o;
}

/// The enemy's components, with one field of one of them dropped.
json withoutField(json o, const char* type, const char* field) {
  // Erasing an absent key does nothing, so a misspelt field leaves the scene whole and the row
  // then fails for want of an error.
  for (auto& c : o["components"])
    if (c["type"] == type) c.erase(field);
  for (auto& child : o["children"])
    for (auto& c : child["components"])
      if (c["type"] == type) c.erase(field);
  return o;
}

// A bare manager with none of its references set, which is what leaves mover empty in the row that
// has no enemy.
json manager(const char* type, const char* name) {
  return {{"name", name}, {"components", {{{"type", type}}}}};
}

std::vector<CheckCase> cases() {
  using E = EnemyClass;
  return {
      {"clean", {enemyObject(E::Boss, 0, "boss"), enemyObject(E::Goblin2, 1, "goblin"),
                 enemyObject(E::Throw, 2, "thrower"), enemyObject(E::Spider, 3, "spider"),
                 girlObject(-1)}, ""},
      {"two_of_one_class", {enemyObject(E::Goblin3, 0, "a"), enemyObject(E::Goblin3, 1, "b")},
       "2 Boss_Move_Goblin3 controllers"},
      {"two_managers", {enemyObject(E::Boss, 0), manager("Boss_Manager", "spare")},
       "2 Boss_Manager managers"},
      {"manager_without_an_enemy", {manager("Spider_Manager", "lonely")},
       "Spider_Manager.mover is empty"},
      {"wrong_tag", {withTag(enemyObject(E::Goblin2, 0), "Boss")}, "must be tagged \"Boss2\""},
      {"untagged_spider", {without(without(enemyObject(E::Spider, 0), "enemy_body"), "enemy_head")},
       "needs a body tagged \"tag_spider_boss\""},
      {"no_trigger", {withoutTriggers(enemyObject(E::Boss2, 0))}, "has no trigger collider"},
      {"thrower_without_stone", {withoutField(enemyObject(E::Throw2, 0), "Boss_Throw_Move2", "Stone")},
       "Boss_Throw_Move2.Stone is empty"},
      {"listener_without_blood", {withoutField(enemyObject(E::Boss, 0), "head_boss_listener", "blood")},
       "head_boss_listener.blood is empty"},
      {"girl_without_blood", {withoutField(girlObject(0), "Girl_listen", "blood")},
       "Girl_listen.blood is empty"},
  };
}

}  // namespace

class SceneChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SceneChecks, ReportWhatTheRulesNeedAndTheLoaderCannotSee) {
  const CheckCase& c = GetParam();
  ArenaRun run(arena(20, c.objects));
  auto errors = checkSceneCharacters(run.engine->scene(), "level_20");
  if (!*c.error) {
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return;
  }
  ASSERT_FALSE(errors.empty());
  bool found = false;
  for (const std::string& e : errors) {
    // The loop goes on after a match, so the scene name prefix is checked on every error.
    // Searching backwards from position 0 can match only at the start of the text.
    found |= e.find(c.error) != std::string::npos;
    EXPECT_EQ(e.rfind("level_20: ", 0), 0u) << e;
  }
  EXPECT_TRUE(found) << errors.front();
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, SceneChecks, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.label); });

// The checks run as part of `pinfall validate` over the shipped scenes.
TEST(SceneChecksCommandLine, ValidateReportsASecondEnemyOfOneClass) {
  TempDir dir;
  const fs::path assets = PINFALL_ASSETS_DIR;
  for (const char* entry : {"templates", "art", "sound", "settings", "physics.json"})
    fs::create_symlink(assets / entry, dir.path() / entry);
  json scene = arena(20, {enemyObject(EnemyClass::Goblin, 0, "a"), enemyObject(EnemyClass::Goblin, 1, "b")});
  // The scenes folder is not among the links above, so the shipped scenes stay out and the pair of
  // goblins is what validate has to report.
  dir.write("scenes/level_20.json", scene.dump());
  ProcessResult r = runPinfall({"validate", "--assets", dir.path().string()});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("2 Boss_Move_Goblin controllers"), std::string::npos) << r.out;
}
