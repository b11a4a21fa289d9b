// Pins: pulled by a press and release, sliding to their targets; two-way pins slide back.
#include <gtest/gtest.h>

#include "puzzle/drag_key.h"
#include "spine_support.h"

namespace {

Vec3 at(const spine::Run& run, const std::string& name) { return run.findAny(name)->position(); }

// The three checks are non-fatal, so one failure reports each axis that is off, and `what` names
// the moment that was sampled.
void expectAt(Vec3 p, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(p.x, x, 1e-4) << what;
  EXPECT_NEAR(p.y, y, 1e-4) << what;
  EXPECT_NEAR(p.z, z, 1e-4) << what;
}

// Pin and target exchange these two positions: while the pin is at `rest` the target is at `away`,
// and after a slide the reverse. Their z is not read, since the test checks depth against a
// literal -3.
struct TwoWayCase {
  const char* pin;
  const char* target;
  Vec3 rest;
  Vec3 away;
};

class TwoWayPins : public ::testing::TestWithParam<TwoWayCase> {};

}  // namespace

TEST_P(TwoWayPins, SlideToTheTargetAndBackOnTheNextPull) {
  const TwoWayCase& c = GetParam();
  spine::Run run("pins.json");
  run.until(0.2);
  expectAt(at(run, c.pin), c.rest.x, c.rest.y, -3, "rests at depth -3");
  run.tap(c.pin);
  run.until(1.5);
  expectAt(at(run, c.pin), c.away.x, c.away.y, -3, "arrived");
  // This exchange is what makes the next pull a return: the second tap is the same as the first,
  // but the target now stands at the old rest.
  expectAt(at(run, c.target), c.rest.x, c.rest.y, -3, "target moved to the old rest");
  auto* pin = run.findAny(c.pin)->getComponent<DragKey>();
  EXPECT_FALSE(pin->move_open);
  EXPECT_NEAR(run.findAny(c.pin)->localScale().x, 1.0f, 1e-5);  // the press pulse is undone

  run.tap(c.pin);
  run.until(3.0);
  expectAt(at(run, c.pin), c.rest.x, c.rest.y, -3, "back at the first rest");
  expectAt(at(run, c.target), c.away.x, c.away.y, -3, "target back where it was");
}

INSTANTIATE_TEST_SUITE_P(
    Pins, TwoWayPins,
    ::testing::Values(TwoWayCase{"key_two_way", "two_way_target", {0, 0, -3}, {0, 1.5f, -3}},
                      TwoWayCase{"key_spin", "spin_target", {-1, 3, -3}, {-1, 2.4f, -3}}),
    [](const auto& info) { return std::string(info.param.pin); });

TEST(Pins, TheSlowPinTakesItsTimeAndTheFastOneOutrunsIt) {
  spine::Run run("pins.json");
  run.until(0.2);
  run.tap("key_spin");
  // Each release time is read right after its own tap, so any time the second tap uses is counted
  // in the slow pin's travel.
  double spinReleased = run.engine->time();
  run.tap("key_block");
  double released = run.engine->time();
  // In 0.2 s the slow pin covers about 0.3 of its 0.6 units, while the fast one has time for 5
  // units.
  run.until(released + 0.2);
  // 1.5 and 25 units per second.
  EXPECT_NEAR(at(run, "key_spin").y, 3 - 1.5 * (run.engine->time() - spinReleased), 0.05);
  expectAt(at(run, "key_block"), 5, -3.2f, -3, "one-way pin on its target");
  run.until(released + 2);
  expectAt(at(run, "key_block"), 5, -3.2f, -3, "one-way pin stays on its target");
  EXPECT_TRUE(run.findAny("key_block")->getComponent<DragKey>()->move_open);
}

TEST(Pins, ReleasingASlowPinAgainMidSlideKeepsItGoingAndSoundsAgain) {
  spine::Run run("pins.json");
  run.until(0.2);
  run.tap("key_spin");
  // At 1.5 units per second the 0.6 units from y 3 to 2.4 take 0.4 s, so 0.2 s after the first
  // release the pin is about halfway.
  run.until(0.4);
  run.tap("key_spin");
  EXPECT_EQ(run.cueCalls("playSoundOpenSword"), 2);
  run.until(2.0);
  expectAt(at(run, "key_spin"), -1, 2.4f, -3, "arrived at the same target");
}

TEST(Pins, TheFirstPressHidesTheTutorial) {
  spine::Run run("pins.json");
  run.until(0.2);
  ASSERT_TRUE(run.find("tutorial"));
  run.press("key_block");
  run.step();
  EXPECT_FALSE(run.find("tutorial"));
}

TEST(Pins, ABouncingPinStrikingAPinHaltsShowsTheMarkAndReturnsToRest) {
  spine::Run run("pins.json");
  run.until(0.2);
  run.tap("key_bounce");
  // It strikes the resting pin below it well before reaching its target.
  SceneObject* mark = run.findAny("bounce_hit");
  // Negative means no strike yet. The loop below advances one step at a time, so the strike is
  // timed to within a tick, and it gives up at 1.0 s.
  double struck = -1;
  while (run.engine->time() < 1.0 && struck < 0) {
    run.step();
    if (mark->activeSelf()) struck = run.engine->time();
  }
  ASSERT_GT(struck, 0) << "the pin never struck";
  Vec3 halted = at(run, "key_bounce");
  // The struck pin rests at y -3.2 and the target at -4.5, so a halt above -3.2 means the slide
  // was cut short.
  EXPECT_GT(halted.y, -3.2f);
  EXPECT_FALSE(run.findAny("key_bounce")->getComponent<DragKey>()->move_open);
  run.step(5);
  expectAt(at(run, "key_bounce"), halted.x, halted.y, -3, "halted while the mark shows");
  run.until(struck + 0.3 + 2 * Engine::kTickSeconds);
  EXPECT_FALSE(mark->activeSelf());
  expectAt(at(run, "key_bounce"), 0, -2, -3, "back at rest");
  expectAt(at(run, "bounce_target"), 0, -4.5f, -3, "target not swapped");
  expectAt(at(run, "key_block"), 0, -3.2f, -3, "the struck pin did not move");
}

TEST(Pins, ABouncingPinPressedAwayFromRestPulsesButStartsNoSlide) {
  spine::Run run("pins.json");
  run.until(0.2);
  run.tap("key_two_way");  // slides up toward (0, 1.5)
  // The first tap hid the tutorial, so it is shown again to see whether the second tap hides it
  // too. It is inactive here, which findAny still returns.
  run.findAny("tutorial")->setActive(true);
  run.tap("key_two_way");  // mid-slide
  EXPECT_TRUE(run.find("tutorial")) << "a press away from rest keeps the tutorial";
  EXPECT_NEAR(run.findAny("key_two_way")->localScale().x, 1.0f, 1e-5);
  run.until(2.0);
  // It arrived once and did not set off back toward its first rest.
  expectAt(at(run, "key_two_way"), 0, 1.5f, -3, "stays at its new rest");
}
