// Families in the type registry: one class under several names, each name with its own row of
// settings and its own field table, and lookups by name that tell the members apart.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "hazards/landing_sound.h"
#include "hazards/list_vang.h"
#include "puzzle/drag_key.h"
#include "spine_support.h"

namespace {

// What one registered name must give: the row's speed, and whether its field table has "hit".
struct PinNameCase {
  const char* name;
  float speed;
  bool hasHitField;
};

class PinFamily : public ::testing::TestWithParam<PinNameCase> {};

/// A family whose rows a static member function builds (as rows naming private members do).
class family_probe : public Behaviour {
 public:
  // Takes the setting of the row it is created from, so one class gives differently set up
  // objects.
  explicit family_probe(int level) : level(level) {}
  int level;
  float shared = 0;
  float onlyHigh = 0;
  // Each row pairs a registered name with its setting, here the level handed to the constructor.
  static std::vector<FamilyRow<int>> rows() {
    return {{"family_probe_low", 1}, {"family_probe_high", 9}};
  }
};

}  // namespace

// The field table is built for each row: level 1 fails the test for more than 5 and gets only
// `shared`, while level 9 passes and gets `onlyHigh` too. The C++ member exists in both; only the
// registered fields differ.
REGISTER_FAMILY(family_probe, family_probe::rows(), t) {
  t.field(FIELD(shared));
  if (t.settings<int>() > 5) t.field(FIELD(onlyHigh));
}

// Goes from name to type info to a created object. The info reports the shared class, while the
// object reports the name it was created under.
TEST_P(PinFamily, EachNameBuildsThePinOfItsRow) {
  const PinNameCase& c = GetParam();
  const TypeInfo* info = TypeRegistry::instance().find(c.name);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->className, "DragKey");
  auto made = info->create();
  auto* pin = dynamic_cast<DragKey*>(made.get());
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->typeName(), c.name);
  EXPECT_FLOAT_EQ(pin->speed, c.speed);
  EXPECT_NE(info->field("targetPoint"), nullptr);
  EXPECT_EQ(info->field("hit") != nullptr, c.hasHitField) << "only the bouncing pin has a marker";
}

INSTANTIATE_TEST_SUITE_P(Names, PinFamily,
                         ::testing::Values(PinNameCase{"drag_key_1", 25.0f, false},
                                           PinNameCase{"drag_key_collider", 10.0f, true},
                                           PinNameCase{"drag_key_spin", 1.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Names that share a class must still be told apart by typeName(). BoxCollider is the plain case,
// where name and class are the same.
TEST(TypeFamilies, SharedClassesAreRegisteredUnderEveryName) {
  struct Expect {
    const char* name;
    const char* className;
  } rows[] = {{"list_vang", "list_vang"},
              {"list_vang20", "list_vang"},
              {"sound_heavy_rock", "LandingSound"},
              {"collider_sound_treasure", "LandingSound"},
              {"ban_chong_listener", "LandingSound"},
              {"BoxCollider", "BoxCollider"}};
  for (const auto& r : rows) {
    const TypeInfo* info = TypeRegistry::instance().find(r.name);
    ASSERT_NE(info, nullptr) << r.name;
    EXPECT_EQ(info->className, r.className) << r.name;
    // The created object is a temporary that lives until the end of this statement, so its name is
    // compared while it still exists.
    EXPECT_EQ(info->create()->typeName(), r.name);
  }
}

TEST(TypeFamilies, RowsFromAFunctionGiveEachNameItsSettingsAndFields) {
  for (auto [name, level, hasOnlyHigh] :
       {std::tuple{"family_probe_low", 1, false}, std::tuple{"family_probe_high", 9, true}}) {
    const TypeInfo* info = TypeRegistry::instance().find(name);
    ASSERT_NE(info, nullptr) << name;
    auto made = info->create();
    // The cast is unchecked: it relies on both names being registered for family_probe above.
    EXPECT_EQ(static_cast<family_probe*>(made.get())->level, level);
    EXPECT_NE(info->field("shared"), nullptr);
    EXPECT_EQ(info->field("onlyHigh") != nullptr, hasOnlyHigh) << name;
  }
}

// Both pins are DragKey objects, so only the name they were created under can separate them. Each
// is asked for its own name and for the other's, with and without the class given.
TEST(TypeFamilies, ALookupByNameFindsOnlyComponentsCreatedUnderThatName) {
  spine::Run run("pins.json");
  SceneObject* slow = run.findAny("key_spin");
  SceneObject* fast = run.findAny("key_block");
  // Both pointers are dereferenced below, so a missing object must end the test here.
  ASSERT_TRUE(slow && fast);
  EXPECT_NE(componentOfType<DragKey>(*slow, "drag_key_spin"), nullptr);
  EXPECT_EQ(componentOfType(*slow, "drag_key_1"), nullptr);
  EXPECT_EQ(componentOfType(*fast, "drag_key_spin"), nullptr);
  EXPECT_NE(componentOfType(*fast, "drag_key_1"), nullptr);
  // Asked by class, every pin is a DragKey.
  EXPECT_NE(slow->getComponent<DragKey>(), nullptr);
  EXPECT_NE(fast->getComponent<DragKey>(), nullptr);
  // The wrong class under the right name finds nothing.
  EXPECT_EQ(componentOfType<list_vang>(*fast, "drag_key_1"), nullptr);
}
