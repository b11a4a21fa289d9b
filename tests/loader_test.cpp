// The scene and template loader: every kind of broken file is refused with a message that names
// the file, the object and the field; good files build with templates, overrides and references.
#include <gtest/gtest.h>

#include "loader_probe.h"
#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/template_library.h"
#include "platform/type_registry.h"
#include "test_support.h"

namespace {

// Points the engine at the loader fixtures, so template names such as "probe/base" and scene names
// such as "good" are looked up there and not among the game's own assets.
GameOptions loaderAssets() {
  GameOptions o;
  o.assetsDir = fixturePath("loader");
  return o;
}

// One refused scene: the label becomes the test's name, the scene is the whole file text, and
// every fragment must occur somewhere in the error message, in whatever order.
struct BrokenCase {
  const char* label;
  const char* scene;
  std::vector<const char*> fragments;
};

// Fragments are pieces of the message, so the wording between them may change. The numbers in the
// block rows matter: a region 1 wide and 0 high at spacing 0.5 has places at x = 0, 0.5 and 1,
// hence "holds 3 copies", not 4. A region of 100 x 100 at spacing 0.01 would need about 10,000
// places in each of about 10,000 rows, far over the limit of 4000. The row with the id 'self'
// relies on probe/base using that id inside the template.
const BrokenCase kBroken[] = {
    {"unknown type", R"({"objects": [{"name": "a", "components": [{"type": "NoSuchThing"}]}]})",
     {"object 'a'", "unknown component type 'NoSuchThing'"}},
    {"unknown field", R"({"objects": [{"name": "a", "components": [{"type": "LoaderProbe", "speeed": 2}]}]})",
     {"object 'a'", "unknown field 'speeed' of LoaderProbe", "speed"}},
    {"wrong type", R"({"objects": [{"id": "p", "components": [{"type": "LoaderProbe", "count": "three"}]}]})",
     {"object 'p'", "component LoaderProbe", "field 'count'", "integer", "\"three\""}},
    {"wrong vector", R"({"objects": [{"name": "a", "components": [{"type": "LoaderProbe", "point": [1]}]}]})",
     {"field 'point'", "2 numbers"}},
    {"dangling reference",
     R"({"objects": [{"name": "a", "components": [{"type": "LoaderProbe", "target": {"ref": "nobody"}}]}]})",
     {"object 'a'", "field 'target'", "no object with id 'nobody'"}},
    {"reference to a missing component",
     R"({"objects": [{"id": "m", "components": [{"type": "LoaderMarker"}]},
                     {"name": "a", "components": [{"type": "LoaderProbe", "partner": {"ref": "m"}}]}]})",
     {"field 'partner'", "'m' has no component of the referenced type"}},
    {"malformed reference",
     R"({"objects": [{"name": "a", "components": [{"type": "LoaderProbe", "target": "b"}]}]})",
     {"field 'target'", "{\"ref\""}},
    {"duplicate id", R"({"objects": [{"id": "x"}, {"name": "y", "children": [{"id": "x"}]}]})",
     {"duplicate id 'x'"}},
    {"malformed JSON", R"({"objects": [{"name": "a",}]})", {"malformed JSON", "line 1"}},
    {"unknown top-level key", R"({"name": "t", "objectz": []})", {"unknown key 'objectz'"}},
    {"unknown object key", R"({"objects": [{"name": "a", "colour": "red"}]})",
     {"object 'a'", "unknown key 'colour'"}},
    {"template path leaving the templates", R"({"objects": [{"template": "../scenes/good"}]})",
     {"'../scenes/good' is not a plain template path"}},
    {"missing template", R"({"objects": [{"name": "a", "template": "probe/missing"}]})",
     {"object 'a'", "template 'probe/missing' not found"}},
    {"broken template", R"({"objects": [{"name": "a", "template": "broken/unknown_type"}]})",
     {"templates/broken/unknown_type.json", "NoSuchComponent", "is broken"}},
    {"templates that include each other", R"({"objects": [{"name": "a", "template": "broken/loop_a"}]})",
     {"template 'broken/loop_a' includes itself", "object 'a'"}},
    {"override map without a template",
     R"({"objects": [{"name": "a", "components": {"LoaderProbe": {"count": 1}}}]})",
     {"object 'a'", "needs a template"}},
    {"override of a component the template lacks",
     R"({"objects": [{"name": "a", "template": "probe/base", "components": {"LoaderMarker": {}}}]})",
     {"object 'a'", "'LoaderMarker' is not in the template"}},
    {"override of an unknown field",
     R"({"objects": [{"name": "a", "template": "probe/base", "components": {"LoaderProbe": {"cont": 1}}}]})",
     {"unknown field 'cont'"}},
    {"template ids are local to the copy",
     R"({"objects": [{"template": "probe/base"},
                     {"name": "a", "components": [{"type": "LoaderProbe", "target": {"ref": "self"}}]}]})",
     {"no object with id 'self'"}},
    {"unknown layer", R"({"objects": [{"name": "a", "layer": "Nope"}]})", {"object 'a'", "unknown layer 'Nope'"}},
    {"nested object named by its path",
     R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "LoaderProbe", "flag": 1}]}]}]})",
     {"object 'a/b'", "field 'flag'", "boolean"}},
    {"camera with an unknown key", R"({"camera": {"size": 6.4, "zoom": 2}})", {"camera", "unknown key 'zoom'"}},
    {"camera with a bad size", R"({"camera": {"size": -1}})", {"camera", "field 'size'", "positive number"}},
    {"camera with a bad colour", R"({"camera": {"background": "not-a-colour"}})",
     {"camera", "field 'backgroundColor'", "not-a-colour"}},
    {"objects not an array", R"({"objects": {"a": 1}})", {"'objects'", "array"}},
    {"enum by number", R"({"objects": [{"name": "a", "components": [{"type": "LoaderProbe", "mood": 1}]}]})",
     {"object 'a'", "field 'mood'", "one of \"Calm\", \"Busy\", \"Asleep\""}},
    {"unknown enum name",
     R"({"objects": [{"name": "a", "components": [{"type": "LoaderProbe", "mood": "busy"}]}]})",
     {"field 'mood'", "\"busy\""}},
    {"block with an unknown key",
     R"({"objects": [{"name": "a", "template": "probe/base", "block": {"region": [0, 0, 1, 1], "spacing": 0.5, "rows": 2}}]})",
     {"field 'block'", "unknown key 'rows'"}},
    {"block with neither region nor grid",
     R"({"objects": [{"name": "a", "block": {"spacing": 0.5}}]})", {"field 'block'", "either 'region' or 'grid'"}},
    {"block region without spacing or count",
     R"({"objects": [{"name": "a", "block": {"region": [0, 0, 1, 1]}}]})", {"'spacing', a 'count' or both"}},
    {"block region upside down",
     R"({"objects": [{"name": "a", "block": {"region": [0, 1, 1, 0], "spacing": 0.5}}]})", {"min ≤ max"}},
    {"block that cannot hold its count",
     R"({"objects": [{"name": "a", "block": {"region": [0, 0, 1, 0], "spacing": 0.5, "count": 4}}]})",
     {"holds 3 copies at this spacing, not 4"}},
    {"block of too many copies",
     R"({"objects": [{"name": "a", "block": {"region": [0, 0, 100, 100], "spacing": 0.01}}]})",
     {"more than 4000 copies"}},
    {"block grid with a count",
     R"({"objects": [{"name": "a", "block": {"origin": [0, 0], "grid": [2, 2], "spacing": 1, "count": 3}}]})",
     {"no 'count'"}},
    {"block with a zero spacing",
     R"({"objects": [{"name": "a", "block": {"origin": [0, 0], "grid": [2, 2], "spacing": [1, 0]}}]})",
     {"'spacing': must be above 0"}},
    {"block with an id", R"({"objects": [{"id": "a", "block": {"origin": [0, 0], "grid": [2, 1], "spacing": 1}}]})",
     {"takes no 'id' and no 'position'"}},
    {"block copies still checked",
     R"({"objects": [{"name": "a", "block": {"origin": [0, 0], "grid": [2, 1], "spacing": 1},
                      "components": [{"type": "LoaderProbe", "count": "two"}]}]})",
     {"object 'a'", "field 'count'"}},
};

class LoaderBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

// Writes the snippet to a real file, because the message must also name the file, then loads it
// and checks the error and the state of the scene afterwards.
TEST_P(LoaderBrokenTest, IsRefusedWithAMessageNamingTheFault) {
  const BrokenCase& c = GetParam();
  // A harness per case keeps the object count at the end meaningful: nothing from an earlier case
  // can be in the scene.
  GameHarness game(loaderAssets());
  TempDir dir;
  auto file = dir.write("broken.json", c.scene);
  try {
    game.loadSceneFile(file);
    // Reached only when the load did not throw. FAIL records the failure and returns from the
    // test, so the checks below the catch are skipped.
    FAIL() << c.label << ": loaded without an error";
  } catch (const LoadError& e) {
    std::string message = e.what();
    for (auto* fragment : c.fragments) EXPECT_NE(message.find(fragment), std::string::npos)
        << c.label << ": expected '" << fragment << "' in:\n" << message;
    // The file name is looked for in the last line of the error, so the order of the lines matters
    // here, unlike that of the fragments.
    EXPECT_NE(e.lines().back().find("broken.json"), std::string::npos) << "the file is named: " << message;
  }
  // Checked after the error was caught: a load that fails halfway must not leave the objects it
  // had already read in the scene.
  EXPECT_EQ(game.engine().scene().objectCount(), 0u) << "nothing of a broken file is built";
}

INSTANTIATE_TEST_SUITE_P(Snippets, LoaderBrokenTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "malformed JSON" becomes "malformed_JSON". Labels must
                           // still differ after this change, since two equal names in a suite are
                           // refused. The cast is needed because isalnum is undefined for negative
                           // char values.
                           std::string n = info.param.label;
                           for (auto& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The faults are spread over three objects and are of different kinds, so the loader has to go on
// past a bad value, a bad type and a bad object key to find them all. The exact count also catches
// an error that is reported twice.
TEST(LoaderTest, ReportsEveryErrorOfAFileAtOnce) {
  GameHarness game(loaderAssets());
  try {
    game.loadSceneJson(R"({"objects": [
        {"name": "a", "components": [{"type": "LoaderProbe", "count": 1.5, "label": 3}]},
        {"name": "b", "components": [{"type": "Nope"}]},
        {"name": "c", "rotation": "left"}]})");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    // count and label (values), the unknown type, the rotation.
    ASSERT_EQ(e.lines().size(), 4u) << e.what();
  }
}

// Adds a dangling reference to two bad values on the same component. A reference can be checked
// only against the ids of the scene, yet its error must still arrive together with the value
// errors and not on a second try.
TEST(LoaderTest, ValueErrorsAreAllReportedTogether) {
  GameHarness game(loaderAssets());
  try {
    game.loadSceneJson(R"({"objects": [
        {"name": "a", "components": [{"type": "LoaderProbe", "count": 1.5, "label": 3,
                                       "target": {"ref": "gone"}}]}]})");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("field 'count'"), std::string::npos) << m;
    EXPECT_NE(m.find("field 'label'"), std::string::npos) << m;
    EXPECT_NE(m.find("'gone'"), std::string::npos) << m;
  }
}

// Loads the "good" fixture scene anew for each test, so the tests can't affect one another. They
// depend on the names, order and values in that scene and its templates; changing those files
// means changing the expectations here.
class LoaderGoodTest : public ::testing::Test {
 protected:
  LoaderGoodTest() : game(loaderAssets()) { game.loadScene("good"); }
  // Takes null, so the result of a lookup can be passed straight in. It then returns null as well,
  // and callers must check the object or the probe before they dereference it.
  LoaderProbe* probe(SceneObject* o) { return o ? o->getComponent<LoaderProbe>() : nullptr; }
  GameHarness game;
};

TEST_F(LoaderGoodTest, TemplateCopiesTakeTheirOverrides) {
  Scene& scene = game.engine().scene();
  EXPECT_EQ(scene.name(), "good");
  std::vector<SceneObject*> copies = game.engine().findAllWithTag("Probe");
  // Guards the two index reads that follow. The order of the copies is the order of the scene, so
  // the first and second entry can be told apart by position.
  ASSERT_GE(copies.size(), 2u);
  SceneObject* first = copies[0];
  SceneObject* second = copies[1];
  // Fields the scene overrides change; the others keep the template's values.
  ASSERT_TRUE(probe(first));
  // A bare probe has count 0, speed 1 and an empty label. The 2.5, "base" and the second copy's
  // count of 1 therefore show that the template was applied, and the 7 that the scene's value was
  // laid over it.
  EXPECT_EQ(probe(first)->count, 7);
  EXPECT_FLOAT_EQ(probe(first)->speed, 2.5f);
  EXPECT_EQ(probe(first)->label, "base");
  EXPECT_EQ(probe(second)->count, 1);
  // The scene's [x, y] position keeps the template's depth; scale overrides too.
  EXPECT_EQ(first->localPosition(), Vec3(1, 2, 2));
  EXPECT_EQ(second->localScale(), Vec3(-1, 1, 1));
  // A child entry named like a template child overrides it; another name adds a child.
  SceneObject* arm = first->findChild("arm");
  ASSERT_TRUE(arm);
  EXPECT_EQ(probe(arm)->label, "left");
  EXPECT_TRUE(first->findChild("extra"));
  // Two children, not three: the entry named "arm" was merged into the template's arm, and only
  // "extra" was added.
  EXPECT_EQ(first->children().size(), 2u);
  // The second copy's arm still has the template's label, so the override for the first copy did
  // not change the template they share.
  EXPECT_EQ(probe(second->findChild("arm"))->label, "arm");
}

// Both copies come from one template and so hold the same ids. Comparing each arm's target with
// its own root shows that an id is looked up inside the copy first made from it, not across the
// scene.
TEST_F(LoaderGoodTest, TemplateIdsResolveWithinEachCopy) {
  std::vector<SceneObject*> copies = game.engine().findAllWithTag("Probe");
  ASSERT_GE(copies.size(), 2u);
  for (auto* copy : copies) {
    SceneObject* arm = copy->findChild("arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(probe(arm)->target.get(), copy) << "each arm points at its own copy's root";
  }
}

TEST_F(LoaderGoodTest, ReferencesReachChildrenComponentsAndLists) {
  SceneObject* pointer = game.find("pointer");
  ASSERT_TRUE(pointer);
  LoaderProbe* p = probe(pointer);
  // "deep" is an inactive child of "holder": references reach inactive objects too.
  SceneObject* holder = game.find("holder");
  ASSERT_TRUE(holder);
  // The second argument makes the lookup include inactive children; "deep" is inactive, as the
  // check below confirms.
  SceneObject* deep = holder->findChild("deep", true);
  ASSERT_TRUE(deep);
  EXPECT_FALSE(deep->activeSelf());
  EXPECT_EQ(p->target.get(), deep);
  std::vector<SceneObject*> copies = game.engine().findAllWithTag("Probe");
  ASSERT_GE(copies.size(), 2u);
  // The JSON names an object, but the field is a Ref<LoaderProbe>, so the loader must find the
  // probe on that object and bind it.
  EXPECT_EQ(p->partner.get(), probe(copies[1])) << "a component reference binds the object's component";
  ASSERT_EQ(p->list.size(), 3u);
  EXPECT_EQ(p->list[0].get(), copies[0]);
  // An empty entry in the middle of the list keeps its place. If it were dropped, the size would
  // be 2 and the entry for "deep" would move up.
  EXPECT_FALSE(p->list[1]);
  EXPECT_EQ(p->list[2].get(), deep);
}

// Here a template contains another one. The outer probe reaches the inner copy's component, while
// the inner arm still points at the inner root: an id inside the nested template must not resolve
// to the object around it.
TEST_F(LoaderGoodTest, NestedTemplatesKeepTheirOwnIds) {
  SceneObject* pair = game.find("pair");
  ASSERT_TRUE(pair);
  SceneObject* inner = pair->findChild("probe");
  ASSERT_TRUE(inner);
  EXPECT_EQ(probe(pair)->partner.get(), probe(inner));
  EXPECT_EQ(probe(inner->findChild("arm"))->target.get(), inner);
}

// Works on the log shared by all probes, which is what makes the order visible across objects and
// not just within one.
TEST_F(LoaderGoodTest, EveryComponentIsAttachedBeforeAnyAwakeAndAwakeSeesReferences) {
  const auto& log = LoaderProbe::s_log;
  ASSERT_FALSE(log.empty());
  // firstAwake starts past the end so that the first match lowers it, and lastAttached is
  // overwritten by each match. rfind with position 0 matches only at the start of an entry, so it
  // is a prefix test.
  size_t firstAwake = log.size(), lastAttached = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind("awake", 0) == 0) firstAwake = std::min(firstAwake, i);
    if (log[i].rfind("attached", 0) == 0) lastAttached = i;
  }
  // If even one object were attached after another had woken, lastAttached would be the larger
  // index.
  EXPECT_LT(lastAttached, firstAwake);
  // Scene order: the first copy's root, then its arm.
  EXPECT_EQ(log[firstAwake], "awake base target=-");
  // The arm's log line holds the name of its target, the first copy's root, so the reference was
  // already bound when awake ran.
  EXPECT_EQ(log[firstAwake + 1], "awake left target=probe");
}

TEST(LoaderTest, EnumFieldsReadAndWriteTheirNames) {
  GameHarness game(loaderAssets());
  game.loadSceneJson(R"({"objects": [{"name": "a", "components": [{"type": "LoaderProbe", "mood": "Asleep"}]}]})");
  LoaderProbe* p = game.find("a")->getComponent<LoaderProbe>();
  EXPECT_EQ(p->mood, ProbeMood::Asleep);
  // Reads the field back through the type registry, which must give the enumerator's name and not
  // its number, matching the only form the loader accepts.
  EXPECT_EQ(p->typeInfo()->field("mood")->get(*p), "Asleep");
}

// One layout: the JSON value of the "block" key, and the places its copies must take, in the order
// in which they are created.
struct BlockCase {
  const char* label;
  const char* block;
  std::vector<Vec2> positions;
};

// In the first row the copies of row 0 stand at x = 0, 0.5 and 1. Row 1 starts at 0.25, then 0.75,
// and the next place, 1.25, lies outside the region, which leaves five. With a count of 4 the
// filling simply stops after the fourth place. A grid has no right edge to cross, so its shifted
// second row keeps both copies, at 1.5 and 2.5.
const BlockCase kBlocks[] = {
    // Odd rows shift right by half a spacing and lose what no longer fits.
    {"region with spacing", R"({"region": [0, 0, 1, 1], "spacing": [0.5, 1]})",
     {{0, 0}, {0.5f, 0}, {1, 0}, {0.25f, 1}, {0.75f, 1}}},
    {"region without stagger", R"({"region": [0, 0, 1, 1], "spacing": 1, "stagger": false})",
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    {"region with spacing and count", R"({"region": [0, 0, 1, 1], "spacing": [0.5, 1], "count": 4})",
     {{0, 0}, {0.5f, 0}, {1, 0}, {0.25f, 1}}},
    // The widest square spacing that holds four: a 2 by 2 grid over the unit square.
    {"region with a count only", R"({"region": [0, 0, 1, 1], "count": 4, "stagger": false})",
     {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    {"grid", R"({"origin": [1, 2], "grid": [2, 2], "spacing": [1, 0.5]})",
     {{1, 2}, {2, 2}, {1.5f, 2.5f}, {2.5f, 2.5f}}},
};

class LoaderBlockTest : public ::testing::TestWithParam<BlockCase> {};

// Compares by index, so the order of creation is checked along with the places.
TEST_P(LoaderBlockTest, LaysItsCopiesOutRowByRow) {
  const BlockCase& c = GetParam();
  GameHarness game(loaderAssets());
  // The second pass expects the same number of copies, not twice as many, so a load must also
  // replace the objects of the one before.
  for (int load = 0; load < 2; ++load) {  // the same places on every load
    // The snippet is pasted in as the value of "block"; the override after it lets the loop check
    // that each copy gets the scene's values as well as its place.
    game.loadSceneJson(std::string(R"({"objects": [{"name": "copy", "template": "probe/base", "block": )") +
                       c.block + R"(, "components": {"LoaderProbe": {"count": 5}}}]})");
    auto copies = game.engine().findAllWithTag("Probe");
    ASSERT_EQ(copies.size(), c.positions.size()) << c.label;
    for (size_t i = 0; i < copies.size(); ++i) {
      // Places are computed in floating point, by repeated or multiplied spacings, so a small
      // tolerance is allowed.
      EXPECT_NEAR(copies[i]->position().x, c.positions[i].x, 1e-5) << c.label << " copy " << i;
      EXPECT_NEAR(copies[i]->position().y, c.positions[i].y, 1e-5) << c.label << " copy " << i;
      EXPECT_FLOAT_EQ(copies[i]->position().z, 2) << "the template's depth stays";
      EXPECT_EQ(copies[i]->name, "copy");
      EXPECT_EQ(copies[i]->getComponent<LoaderProbe>()->count, 5) << "every copy takes the overrides";
      // Each copy's ids are its own, as with separate entries.
      EXPECT_EQ(copies[i]->findChild("arm")->getComponent<LoaderProbe>()->target.get(), copies[i]);
    }
  }
}

// Names are built as for the broken files, so these labels too must stay distinct once their
// spaces are underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, LoaderBlockTest, ::testing::ValuesIn(kBlocks), [](const auto& info) {
  std::string n = info.param.label;
  for (auto& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// Unlike ids inside a template, which stay local to a copy, an id of the scene can be reached from
// every copy of a block.
TEST(LoaderTest, ABlockReferencesTheScenesObjects) {
  GameHarness game(loaderAssets());
  game.loadSceneJson(R"({"objects": [{"id": "anchor", "name": "anchor"},
      {"name": "copy", "block": {"origin": [0, 0], "grid": [3, 1], "spacing": 1},
       "components": [{"type": "LoaderProbe", "target": {"ref": "anchor"}}]}]})");
  auto all = game.engine().scene().allObjects();
  // One anchor and a 3 x 1 grid make four objects. The anchor comes first in the file and so is
  // all[0]; the loop covers the three copies.
  ASSERT_EQ(all.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(all[i]->getComponent<LoaderProbe>()->target.get(), all[0]);
}

TEST(LoaderTest, TheSceneCameraIsTheFirstObject) {
  GameHarness game(loaderAssets());
  game.loadSceneJson(R"({"camera": {"size": 5, "position": [1, 2], "background": [1, 0, 0]},
                         "objects": [{"name": "a"}]})");
  auto all = game.engine().scene().allObjects();
  // The camera block adds an object of its own beside "a", so code that counts or indexes the
  // scene's objects must allow for it.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name, "Main Camera");
  Camera* camera = all[0]->getComponent<Camera>();
  ASSERT_TRUE(camera);
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
  // Only x and y are given in the JSON; the depth of -10 is filled in by the loader. In the same
  // way the three colour numbers get an alpha of 1 in the check below.
  EXPECT_EQ(all[0]->position(), Vec3(1, 2, -10));
  EXPECT_EQ(camera->backgroundColor, (Color{1, 0, 0, 1}));
}

TEST(LoaderTest, InstantiatePlacesACheapCopyOfACachedTemplate) {
  GameHarness game(loaderAssets());
  game.loadSceneJson(R"({"objects": []})");
  Engine& engine = game.engine();
  // The position given here is complete, so its z of 0 replaces the template's depth of 2, whereas
  // a scene's [x, y] keeps that depth.
  SceneObject* a = engine.instantiate("probe/base", Vec3(3, 4, 0), 90);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->position(), Vec3(3, 4, 0));
  EXPECT_FLOAT_EQ(a->rotation(), 90);
  SceneObject* arm = a->findChild("arm");
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->getComponent<LoaderProbe>()->target.get(), a);
  // Under a parent: the template's own local placement.
  SceneObject* b = engine.instantiate("probe/base", a);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->parent(), a);
  // The parent stands at (3, 4, 0) and is turned by 90 degrees, so comparing the local position
  // shows that the template's placement was neither moved nor converted.
  EXPECT_EQ(b->localPosition(), Vec3(0, 0, 2));
  // Many copies: the file is read once and each copy is only object creation.
  for (int i = 0; i < 2000; ++i) engine.instantiate("probe/base", Vec3(0, 0, 0));
  // The 2000 copies from the loop plus a and b. As b is a child of a, the search by tag has to
  // reach nested objects as well.
  EXPECT_EQ(engine.findAllWithTag("Probe").size(), 2002u);
}

// Covers three ways to fail: a file with a bad component, a name with no file, and a path that
// leads out of the templates. The final count shows that no half-built object stays behind after
// the throws.
TEST(LoaderTest, InstantiatingABrokenOrMissingTemplateThrows) {
  GameHarness game(loaderAssets());
  game.loadSceneJson(R"({"objects": []})");
  EXPECT_THROW(game.engine().instantiate("broken/unknown_type", Vec3()), LoadError);
  EXPECT_THROW(game.engine().instantiate("probe/missing", Vec3()), LoadError);
  EXPECT_THROW(game.engine().instantiate("../scenes/good", Vec3()), LoadError);
  EXPECT_EQ(game.engine().scene().objectCount(), 0u);
}

// Validation returns its messages as a list instead of throwing, and an empty list means that the
// file is good. Templates are named as in a scene, while validateScene takes the path of a file.
TEST(LoaderTest, ValidateNamesTheBrokenTemplateAndPassesTheGoodOnes) {
  GameHarness game(loaderAssets());
  TemplateLibrary& t = game.engine().templates();
  EXPECT_TRUE(t.validateTemplate("probe/base").empty());
  EXPECT_TRUE(t.validateTemplate("probe/nested").empty());
  auto errors = t.validateTemplate("broken/unknown_type");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("templates/broken/unknown_type.json"), std::string::npos) << errors[0];
  EXPECT_TRUE(t.validateScene(fixturePath("loader") / "scenes" / "good.json").empty());
}

}  // namespace
