// The ranges of the numbers a level may hold: every value outside is one error line naming the
// file, the object, the field and the range, and nothing of the file is built.
#include <gtest/gtest.h>

#include "platform/field_range.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "test_support.h"

namespace {

// One value that must be refused. The range is matched as a part of the error line, so a row may
// give just the half of the wording it is about.
struct RangeCase {
  const char* label;
  const char* object;  // the scene's one object, as JSON
  const char* field;
  const char* range;
};

// The objects are JSON text rather than C++ values, so numbers that no field could hold still
// reach the loader. 2147483648 is one more than a 32-bit int can take, and 1e39 lies beyond the
// largest float (about 3.4e38) but fits a double. Each row should break a single range, because
// the test accepts exactly one error line.
const RangeCase kOutOfRange[] = {
    // Values that once reached Box2D or ended a run.
    {"position far outside", R"({"name": "wall", "position": [0, -1e308]})", "position", "from -10000 to 10000"},
    {"scale of a wall huge", R"({"name": "wall", "scale": [1e30, 1], "components": [{"type": "BoxCollider"}]})",
     "scale", "from -1000 to 1000, at least 0.001 away from 0"},
    {"scale zero", R"({"name": "wall", "scale": [0, 1], "components": [{"type": "BoxCollider"}]})", "scale",
     "at least 0.001 away from 0"},
    {"one number scale zero", R"({"name": "wall", "scale": 0})", "scale", "at least 0.001 away from 0"},
    {"rotation huge", R"({"name": "wall", "rotation": 1e30})", "rotation", "from -10000 to 10000"},
    {"state past every name", R"({"name": "drop", "components": [{"type": "DynamicParticle", "currentState": 2147483648}]})",
     "currentState", "one of \"WATER\""},
    {"integer too large for its type", R"({"name": "s", "components": [{"type": "SpriteRenderer", "sortingOrder": 2147483648}]})",
     "sortingOrder", "from -1e+06 to 1e+06"},
    {"integer past the default bound", R"({"name": "s", "components": [{"type": "SpriteRenderer", "sortingOrder": -2000000}]})",
     "sortingOrder", "from -1e+06 to 1e+06"},
    {"number too large for a float", R"({"name": "c", "components": [{"type": "CircleCollider", "radius": 1e39}]})",
     "radius", "from 0 to 10000"},
    // Each kind of default and named range.
    {"size beyond the world", R"({"name": "b", "components": [{"type": "BoxCollider", "size": [1e5, 1]}]})", "size",
     "from -10000 to 10000"},
    {"negative radius", R"({"name": "c", "components": [{"type": "CircleCollider", "radius": -1}]})", "radius",
     "from 0 to 10000"},
    {"negative damping", R"({"name": "r", "components": [{"type": "Rigidbody", "linearDamping": -0.5}]})",
     "linearDamping", "from 0 to 10000"},
    {"negative mass", R"({"name": "r", "components": [{"type": "Rigidbody", "mass": -1}]})", "mass", "from 0 to 10000"},
    {"volume above one", R"({"name": "a", "components": [{"type": "AudioSource", "volume": 2}]})", "volume", "from 0 to 1"},
    {"colour above one", R"({"name": "s", "components": [{"type": "SpriteRenderer", "color": [2, 0, 0]}]})", "color",
     "from 0 to 1"},
    {"negative lifetime", R"({"name": "d", "components": [{"type": "DynamicParticle", "particleLifeTime": -3}]})",
     "particleLifeTime", "from 0 to 10000"},
    {"a million particles", R"({"name": "g", "components": [{"type": "ParticleGenerator", "number_item": 1000000}]})",
     "number_item", "from 0 to 10000"},
    {"a point of a polygon far away",
     R"({"name": "p", "components": [{"type": "PolygonCollider", "points": [[0, 0], [1e9, 0], [0, 1]]}]})", "points",
     "item 1: out of range"},
    {"canvas of zero size", R"({"name": "ui", "components": [{"type": "Canvas", "referenceSize": [0, 1920]}]})",
     "referenceSize", "at least 0.001 away from 0"},
    {"block region far outside",
     R"({"name": "drops", "block": {"region": [0, 0, 1e30, 1], "count": 3}})", "block", "from -10000 to 10000"},
};

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

// Each row's object is wrapped into a scene file of its own and loaded by a fresh harness, so the
// object count at the end can come from this file alone.
TEST_P(RangeTest, IsOneLineNamingFileObjectFieldAndRange) {
  const RangeCase& c = GetParam();
  GameHarness game;
  TempDir dir;
  auto file = dir.write("hostile.json", std::string(R"({"objects": [)") + c.object + "]}");
  try {
    game.loadSceneFile(file);
    // FAIL records the failure and returns from the test, so a load that succeeds never gets as
    // far as the object count.
    FAIL() << c.label << ": loaded without an error";
  } catch (const LoadError& e) {
    // This has to hold before front() is used, and it also shows that one bad value does not set
    // off further errors.
    ASSERT_EQ(e.lines().size(), 1u) << e.what();
    const std::string& line = e.lines().front();
    EXPECT_NE(line.find("hostile.json"), std::string::npos) << line;
    EXPECT_NE(line.find("object '"), std::string::npos) << line;
    // The quotes are part of the search: without them 'size' would also be found in a longer field
    // name that contains it.
    EXPECT_NE(line.find(std::string("field '") + c.field + "'"), std::string::npos) << line;
    EXPECT_NE(line.find(c.range), std::string::npos) << line;
  }
  EXPECT_EQ(game.engine().scene().objectCount(), 0u) << "nothing of the file is built";
}

// googletest accepts only letters, digits and underscores in a test name, so "scale zero" runs as
// scale_zero. Names must be unique too, so two labels may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Fields, RangeTest, ::testing::ValuesIn(kOutOfRange), [](const auto& info) {
  std::string n = info.param.label;
  for (auto& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// The table's tests are registered under Fields/RangeTest, so this plain TEST can use the name
// RangeTest without sharing a suite with their fixture.
TEST(RangeTest, AnArrayFieldHoldsABoundedNumberOfItems) {
  std::string points;
  // The loop includes kMaxFieldItems itself and so writes one item more than allowed. i % 100
  // keeps each coordinate between 0 and 99, well inside the position range, so the number of items
  // is the only thing wrong.
  for (size_t i = 0; i <= kMaxFieldItems; ++i) points += (i ? ", [" : "[") + std::to_string(i % 100) + ", 0]";
  GameHarness game;
  TempDir dir;
  auto file = dir.write("many.json", R"({"objects": [{"name": "e", "components": [{"type": "EdgeCollider", "points": [)" +
                                         points + "]}]}]}");
  try {
    game.loadSceneFile(file);
    FAIL() << "loaded without an error";
  } catch (const LoadError& e) {
    // The limit is spelled out in the expected text, so changing kMaxFieldItems means changing
    // this line too.
    EXPECT_NE(std::string(e.what()).find("field 'points': more than 10000 items"), std::string::npos) << e.what();
  }
}

}  // namespace
