// Contact rule tables and the shared character body, on their own: what a row matches, the order
// rows act in, and how a body turns by the way its art faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/character_body.h"
#include "core/contact_rules.h"
#include "core/names.h"
#include "spine_support.h"

namespace {

// Checks the contact code in three steps: single matches from a table, a whole rule table applied
// to one object, and a body turned both ways. A ContactMatch compares a name and tag pair.
// ContactRules calls the action of each matching row with a Listener, whose list then shows which
// rows acted and in what order. The last two tests take their scene objects from the engine of a
// spine::Run.
struct MatchCase {
  const char* label;
  ContactMatch match;
  const char* name;
  const char* tag;
  bool expected;
};

class ContactMatchTest : public ::testing::TestWithParam<MatchCase> {};

/// Records which rows acted, in order.
struct Listener {
  std::vector<std::string> acted;
};

// Passes null for the other two bindBody arguments, so turning has to work from the root object
// alone.
class ProbeBody : public CharacterBody {
 public:
  explicit ProbeBody(Facing f) : CharacterBody(f) {}
  void bind(SceneObject* root) { bindBody(root, nullptr, nullptr); }
};

}  // namespace

TEST_P(ContactMatchTest, MatchesByNameOrTagExactlyOrAsAPart) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(c.match.matches(c.name, c.tag), c.expected);
}

// The rows pair near misses with hits: "Boss" fails against the tag "Boss_Body" under tagIs, while
// a part is enough for tagContains. Labels become part of the test names, so each must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactMatchTest,
    ::testing::Values(
        MatchCase{"name_is", nameIs("ground"), "ground", "", true},
        MatchCase{"name_is_not_a_prefix", nameIs("ground"), "ground_left", "", false},
        MatchCase{"name_is_case_sensitive", nameIs("VANG"), "vang", "", false},
        MatchCase{"name_is_ignores_the_tag", nameIs("ground"), "floor", "ground", false},
        MatchCase{"name_contains", nameContains("key"), "key15", "", true},
        MatchCase{"name_contains_inside", nameContains("Boss"), "big_Boss_2", "", true},
        MatchCase{"name_contains_not", nameContains("key"), "Key15", "", false},
        MatchCase{"tag_is", tagIs("Boss_Body"), "x", "Boss_Body", true},
        MatchCase{"tag_is_not_a_part", tagIs("Boss"), "x", "Boss_Body", false},
        MatchCase{"tag_contains", tagContains("head_boss"), "x", "head_boss_2", true},
        MatchCase{"tag_contains_ignores_the_name", tagContains("head_boss"), "head_boss", "",
                  false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ContactRules, EveryMatchingRowActsTopToBottomOnTheNamesTheContactArrivedWith) {
  spine::Run run;
  SceneObject* other = run.engine->scene().createObject(names::kLava);
  other->tag = names::kSpikeBoardTag;
  const ContactRules<Listener> rules = {
      {ContactMatchAny::namesAre(names::kTreasureParticles),
       [](Listener& l, SceneObject&) { l.acted.push_back("treasure"); }},
      {{nameIs(names::kLava)},
       [](Listener& l, SceneObject& o) {
         l.acted.push_back("lava");
         o.name = "renamed";  // later rows still see the lava that touched
         o.tag = "";
       }},
      {{tagIs(names::kSpikeBoardTag), nameIs(names::kLava)},  // both hold: the row acts once
       [](Listener& l, SceneObject&) { l.acted.push_back("spikes"); }},
      {{nameIs("renamed")}, [](Listener& l, SceneObject&) { l.acted.push_back("renamed"); }},
  };
  Listener listener;
  // apply returns the number of rows that acted. The treasure row misses, the lava and spike rows
  // act, and the "renamed" row misses because matching uses the name held before the second row
  // changed it, which gives 2.
  EXPECT_EQ(rules.apply(listener, *other), 2);
  EXPECT_EQ(listener.acted, (std::vector<std::string>{"lava", "spikes"}));

  // A row with no tests never matches; first() finds the top matching row.
  const ContactRules<Listener> empty = {{{}, [](Listener&, SceneObject&) {}}};
  EXPECT_FALSE(empty.any(*other));
  other->name = names::kDiamond;
  // The lava row cleared the tag, so only the new name can match here. Comparing addresses shows
  // that first() points into the stored table and not at a copy.
  EXPECT_EQ(rules.first(*other), &rules.rows()[0]);
}

TEST(CharacterBody, TurnsByTheWayItsArtFacesAndKeepsItsSize) {
  spine::Run run;
  struct Case {
    CharacterBody::Facing facing;
    float leftScale;
  } cases[] = {{CharacterBody::Facing::LeftIsNegative, -1.5f},
               {CharacterBody::Facing::LeftIsPositive, 1.5f}};
  for (const Case& c : cases) {
    SceneObject* root = run.engine->scene().createObject("character");
    // Different sizes for x and y, neither of them 1, reveal a turn that resets the scale or
    // touches the wrong axis.
    root->setLocalScale({1.5f, 2, 1});
    ProbeBody body(c.facing);
    body.bind(root);
    // From x = 1.5, LeftIsNegative goes to -1.5, stays there, then returns to 1.5. LeftIsPositive
    // already faces left, so it stays at 1.5 twice and then goes to -1.5.
    body.FilpLeft();
    EXPECT_FLOAT_EQ(root->localScale().x, c.leftScale);
    body.FilpLeft();  // turning the way it faces changes nothing
    EXPECT_FLOAT_EQ(root->localScale().x, c.leftScale);
    body.FilpRight();
    EXPECT_FLOAT_EQ(root->localScale().x, -c.leftScale);
    EXPECT_FLOAT_EQ(root->localScale().y, 2);
  }
}
