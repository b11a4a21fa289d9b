// Dynamic particles (states, fading, reactions) and the emitter that pours them.
#include <gtest/gtest.h>

#include "characters/PlayerManager.h"
#include "core/Triger_Win_Fail.h"
#include "fluid/DynamicParticle.h"
#include "fluid/ParticleGenerator.h"
#include "platform/physics/physics.h"
#include "spine_support.h"

namespace {

// Looks the particle up afresh on each call, because it may be destroyed between steps. Callers
// check the result for null.
DynamicParticle* particle(const spine::Run& run, const std::string& name) {
  return run.component<DynamicParticle>(name);
}

/// Steps until the named particle leaves `from` (or is gone); returns the time, or -1.
double stepUntilStateChanges(spine::Run& run, const std::string& name, STATES from, double limit) {
  // The limit is a point on the engine's clock, not a duration, so a caller that has already run
  // for a while passes the current time plus its allowance. The step comes before the look, so a
  // returned time is above 0 and cannot be confused with -1. A vanished particle also counts as a
  // change, which is why callers fetch it again and test for null.
  while (run.engine->time() < limit) {
    run.step();
    DynamicParticle* p = particle(run, name);
    if (!p || p->currentState != from) return run.engine->time();
  }
  return -1;
}

}  // namespace

TEST(DynamicParticle, WaterOnLavaMakesSteamTheFirstTimeInALevelAndRockEveryLaterTime) {
  spine::Run run("water_on_lava.json");
  ASSERT_EQ(particle(run, "DUNG_NHAM")->currentState, STATES::LAVA);
  ASSERT_GT(stepUntilStateChanges(run, "DUNG_NHAM", STATES::LAVA, 3), 0);
  DynamicParticle* lava = particle(run, "DUNG_NHAM");
  ASSERT_NE(lava, nullptr);
  EXPECT_EQ(lava->currentState, STATES::GAS);
  EXPECT_FLOAT_EQ(lava->particleLifeTime, 1.5f);  // steam: 3 s halved
  EXPECT_EQ(lava->gameObject().layer, run.engine->physics().layerIndex("Gas"));
  EXPECT_EQ(DynamicParticle::count_water_come_gas, 1);

  // The next level in the same program counts afresh: its first contact makes steam too, so a
  // level plays the same whether or not another lava level came before it.
  run.load("water_on_lava.json");
  EXPECT_EQ(DynamicParticle::count_water_come_gas, 0);
  ASSERT_GT(stepUntilStateChanges(run, "DUNG_NHAM", STATES::LAVA, run.engine->time() + 3), 0);
  lava = particle(run, "DUNG_NHAM");
  ASSERT_NE(lava, nullptr);
  EXPECT_EQ(lava->currentState, STATES::GAS);
  EXPECT_EQ(DynamicParticle::count_water_come_gas, 1);
}

TEST(DynamicParticle, RockCooledFromLavaKeepsItsSizeAndStaysInItsBasinUnderMoreWater) {
  spine::Run run("lava_basin.json");
  // Not the program's first water on lava: every lava particle cools to rock, not steam.
  DynamicParticle::count_water_come_gas = 1;
  // The handles are collected before any contact. A handle turns false once its object is
  // destroyed, so the loop below can notice a lava particle that vanished, which a fresh search by
  // tag would simply leave out.
  std::vector<Ref<SceneObject>> lava;
  for (auto* o : run.engine->findAllWithTag("DynamicParticle"))
    if (o->name == "DUNG_NHAM") lava.emplace_back(o);
  ASSERT_EQ(lava.size(), 18u);
  run.until(6);
  int rocks = 0;
  for (auto& o : lava) {
    ASSERT_TRUE(o) << "rock never vanishes";
    auto* p = o->getComponent<DynamicParticle>();
    // Lava that the water has not reached is skipped; the count after the loop makes sure that
    // enough of it was cooled.
    if (p->currentState != STATES::ROCK) continue;
    ++rocks;
    EXPECT_EQ(o->name, "DUNG_NHAM") << "still lava to every rule that tests names";
    // Cooling halves the scale, so one cooling gives 0.5 and a second would give 0.25.
    EXPECT_NEAR(o->localScale().x, 0.5f, 1e-5) << "cooled once, whatever water touches it later";
    EXPECT_NEAR(o->localScale().y, 0.5f, 1e-5);
    // Colliders and images are indexed by state, and index 6 belongs to rock.
    auto colliders = o->getComponents<Collider>();
    EXPECT_TRUE(colliders[6]->enabled()) << "rock stays solid";
    EXPECT_TRUE(p->particleImages[6]->activeSelf()) << "rock stays visible";
    Vec2 at = o->position().xy();
    EXPECT_TRUE(at.x > -0.8f && at.x < 0.8f && at.y > -1.0f && at.y < 1.0f)
        << "a rock left the basin at " << at.x << ", " << at.y;
  }
  EXPECT_GE(rocks, 6) << "the water reached too little of the lava to show anything";
  // The counter was set to 1 by hand and each lava particle cooled adds one, so 6 rocks give 7.
  // Water that later touches finished rock must not add to it.
  EXPECT_EQ(DynamicParticle::count_water_come_gas, 1 + rocks) << "one water contact per rock made";
}

// One meeting with rock: the watched particle must go from one state to the other and end with
// this lifetime, where 0 means it does not fade, and this x scale.
struct ReactionCase {
  const char* fixture;
  const char* watched;
  STATES from;
  STATES to;
  float lifeTime;
  float scale;
};

class RockReactions : public ::testing::TestWithParam<ReactionCase> {};

TEST_P(RockReactions, MeetingRock) {
  const ReactionCase& c = GetParam();
  spine::Run run(c.fixture);
  ASSERT_GT(stepUntilStateChanges(run, c.watched, c.from, 3), 0);
  DynamicParticle* p = particle(run, c.watched);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->currentState, c.to);
  EXPECT_FLOAT_EQ(p->particleLifeTime, c.lifeTime);
  EXPECT_NEAR(p->gameObject().localScale().x, c.scale, 1e-5);
  // The reaction changes only the particle that met the rock. The counter below belongs to water
  // on lava, so neither case moves it.
  EXPECT_EQ(particle(run, "ROCK")->currentState, STATES::ROCK);
  EXPECT_EQ(DynamicParticle::count_water_come_gas, 0);
}

// Each case is named after its watched particle. Names within a suite must be unique, so a second
// case watching the same name would need another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Particles, RockReactions,
    ::testing::Values(
        // Water on rock turns to 1.5 s of steam; lava on rock turns to lasting, smaller rock.
        ReactionCase{"water_on_rock.json", "WATER", STATES::WATER, STATES::GAS, 1.5f, 1.0f},
        ReactionCase{"lava_on_rock.json", "DUNG_NHAM", STATES::LAVA, STATES::ROCK, 0.0f, 0.5f}),
    [](const auto& info) { return std::string(info.param.watched); });

TEST(DynamicParticle, ASmallLavaParticleTurnedToRockKeepsAPositiveSize) {
  spine::Run run("lava_on_rock.json");
  run.findAny("DUNG_NHAM")->setLocalScale({0.4f, 0.4f, 1});
  ASSERT_GT(stepUntilStateChanges(run, "DUNG_NHAM", STATES::LAVA, 3), 0);
  // All three axes are halved: 0.4 becomes 0.2 on x and y, and 1 becomes 0.5 on z.
  Vec3 s = run.findAny("DUNG_NHAM")->localScale();
  EXPECT_EQ(particle(run, "DUNG_NHAM")->currentState, STATES::ROCK);
  EXPECT_NEAR(s.x, 0.2f, 1e-5) << "halved where taking 0.5 off would leave nothing";
  EXPECT_NEAR(s.y, 0.2f, 1e-5);
  EXPECT_NEAR(s.z, 0.5f, 1e-5);
}

TEST(DynamicParticle, LavaBurningTreasureFailsTheLevelOnce) {
  spine::Run run("lava_burns_gold.json");
  // The first gold to burn marks the contact.
  double burned = -1;
  // The loop ends on the first step in which some gold has turned to gas, or at 3 s with the time
  // still -1, which the assertion below reports.
  while (run.engine->time() < 3 && burned < 0) {
    run.step();
    for (auto* o : run.engine->findAllWithTag("DynamicParticle"))
      if (o->name == "VANG" && o->getComponent<DynamicParticle>()->currentState == STATES::GAS)
        burned = run.engine->time();
  }
  ASSERT_GT(burned, 0) << "the lava never reached the gold";
  run.until(burned + 4);

  for (auto* o : run.engine->findAllWithTag("DynamicParticle")) {
    if (o->name != "VANG") continue;
    auto* gold = o->getComponent<DynamicParticle>();
    // Gold is still found four seconds after the contact because a lifetime of 0 turns fading off.
    EXPECT_EQ(gold->currentState, STATES::GAS);
    EXPECT_FLOAT_EQ(gold->particleLifeTime, 0) << "burned treasure never fades";
  }
  auto dizzy = run.animatorTime("contentPlayer", "34_ Dizzy");
  ASSERT_TRUE(dizzy);
  // The delays are counted from the contact and may be off by two frames, about 0.033 s: dizziness
  // at 0.8 s, then the fail flag at 1.1 s.
  EXPECT_NEAR(*dizzy - burned, 0.8, 2.0 / 60 + 1e-6);
  auto fails = run.flagTimes("FAIL_FLAG");
  // The flag goes up once, however many pieces of gold have burned.
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_NEAR(fails[0] - burned, 1.1, 2.0 / 60 + 1e-6);
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "fail");
  EXPECT_TRUE(PlayerManager::player_move->DIE_PLAYER);
}

TEST(DynamicParticle, SteamAndBurnedTreasureDriftUpSlowlyEnoughToRead) {
  spine::Run run("lava_burns_gold.json");
  double burned = -1;
  while (run.engine->time() < 3 && burned < 0) {
    run.step();
    for (auto* o : run.engine->findAllWithTag("DynamicParticle"))
      if (o->name == "VANG" && o->getComponent<DynamicParticle>()->currentState == STATES::GAS)
        burned = run.engine->time();
  }
  ASSERT_GT(burned, 0);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  // The orthographic size is half the height of the view, so adding it to the camera's y gives the
  // upper edge. It has to be read now, since the outcome shrinks the size and moves the camera.
  const float top = camera->gameObject().position().y + camera->orthographicSize;  // before the zoom
  // Past the fail panel (1.1 s, then 1 s): the burned gold is still in the level's view, drifting.
  run.until(burned + 2.5);
  int gas = 0;
  for (auto* o : run.engine->findAllWithTag("DynamicParticle")) {
    if (o->getComponent<DynamicParticle>()->currentState != STATES::GAS) continue;
    ++gas;
    EXPECT_LT(o->position().y, top) << "gone off the top of the screen";
    EXPECT_LE(o->getComponent<Rigidbody>()->velocity().y, 2.0f);
  }
  // Without this, a scene with no gas left would pass, as the loop would have checked nothing.
  EXPECT_GT(gas, 0);

  // Steam lives 1.5 s; half way through it has not gone far.
  spine::Run steam("water_on_lava.json");
  ASSERT_GT(stepUntilStateChanges(steam, "DUNG_NHAM", STATES::LAVA, 3), 0);
  const float y0 = steam.findAny("DUNG_NHAM")->position().y;
  // 45 frames at 60 a second are 0.75 s, half of the steam's 1.5 s. Rising less than 1.5 units in
  // that time means an average below 2 units a second, in line with the speed limit checked above.
  steam.step(45);
  ASSERT_NE(steam.findAny("DUNG_NHAM"), nullptr);
  EXPECT_LT(steam.findAny("DUNG_NHAM")->position().y - y0, 1.5f);
}

TEST(DynamicParticle, TheBurnedTreasureFailStandsEvenWhenTheLavaFadesFirst) {
  spine::Run run("lava_burns_gold.json");
  // This lava vanishes half a second after it falls: long before the fail is due.
  particle(run, "DUNG_NHAM")->particleLifeTime = 1.0f;
  // The fail comes 1.1 s after the contact, when this lava is already gone, so the pending fail
  // must not depend on the particle that caused it.
  run.until(5);
  ASSERT_EQ(run.outcomes().size(), 1u);
  EXPECT_EQ(run.outcomes()[0].first, "fail");
}

TEST(DynamicParticle, FadesOverItsLifetimeAndTheSameStateDoesNotRestartIt) {
  spine::Run run("water_on_lava.json");
  run.step();
  SceneObject* o = run.engine->instantiate(ParticleGenerator::kParticleAsset, {-2.5f, 5, 0});
  auto* p = o->getComponent<DynamicParticle>();
  ASSERT_EQ(p->currentState, STATES::WATER);  // NONE becomes water on creation
  // The lifetime is set before the state changes, and the fade is measured from the moment the new
  // state is entered.
  p->particleLifeTime = 3;
  double entered = run.engine->time();
  p->SetState(STATES::LAVA);
  EXPECT_FALSE(p->particleImages[0]->activeSelf());
  EXPECT_TRUE(p->particleImages[1]->activeSelf());
  auto colliders = o->getComponents<Collider>();
  // Lava has index 1, so only that collider may be on; one left over from water would give the
  // particle two shapes.
  for (size_t i = 0; i < colliders.size(); ++i) EXPECT_EQ(colliders[i]->enabled(), i == 1) << i;
  EXPECT_FLOAT_EQ(o->getComponent<Rigidbody>()->gravityScale, 0.8f);

  run.until(entered + 1.0);
  // Setting the state it already has must leave the start time alone. At 1.5 s of 3 s the scale is
  // then 1 - 1.5 / 3 = 0.5; a fade restarted here would still be near 0.83.
  p->SetState(STATES::LAVA);
  EXPECT_DOUBLE_EQ(p->startTime, entered);
  run.until(entered + 1.5);
  EXPECT_NEAR(o->localScale().x, 0.5f, 0.02f);
  // The handle is taken while the particle lives, because the plain pointer cannot tell when its
  // object is destroyed. The two checks below stand two frames either side of the 3 s mark.
  Ref<SceneObject> handle(o);
  run.until(entered + 3 - 2.0 / 60);
  EXPECT_TRUE(handle);
  run.until(entered + 3 + 2.0 / 60);
  EXPECT_FALSE(handle) << "faded out at the end of its lifetime";
}

TEST(DynamicParticle, PoisonGasFallsWithAFractionOfGravity) {
  spine::Run run("water_on_lava.json");
  run.step();
  // Twenty particles sample the range from 1/49, about 0.02, to 1/5. The scale stays above zero,
  // so the gas still falls, but is at most a quarter of the 0.8 that lava gets.
  for (int i = 0; i < 20; ++i) {
    SceneObject* o = run.engine->instantiate(ParticleGenerator::kParticleAsset, {-2.5f, 5.0f, 0});
    o->getComponent<DynamicParticle>()->SetState(STATES::GAS_GREEN);
    float g = o->getComponent<Rigidbody>()->gravityScale;
    EXPECT_GE(g, 1.0f / 49 - 1e-6f);
    EXPECT_LE(g, 1.0f / 5 + 1e-6f);
  }
}

TEST(ParticleGenerator, PoursOneParticlePerFrameUntilItsQuota) {
  spine::Run run("emitter.json");
  run.step(10);
  EXPECT_EQ(run.engine->findAllWithTag("DynamicParticle").size(), 10u);
  // At one particle a frame the quota of 30 is filled in half a second, so the rest of the two
  // seconds shows that the pouring has stopped. With a lifetime of 0 none fades, and the number
  // found equals the number made.
  run.until(2);
  auto made = run.engine->findAllWithTag("DynamicParticle");
  ASSERT_EQ(made.size(), 30u);
  SceneObject* parent = run.findAny("gold_parent");
  for (auto* o : made) {
    auto* p = o->getComponent<DynamicParticle>();
    EXPECT_EQ(p->currentState, STATES::VANG);
    EXPECT_FLOAT_EQ(p->particleLifeTime, 0);
    EXPECT_EQ(o->parent(), parent);
    EXPECT_NEAR(o->lossyScale().x, 0.8f, 1e-5) << "the parent's scale, kept in the world";
    EXPECT_NE(o->name, "VANG") << "emitted particles carry no material name";
  }
  EXPECT_EQ(run.findAny("pour")->getComponent<ParticleGenerator>()->count, 30);
  EXPECT_EQ(run.cueCalls("PlaySoundCoin"), 1) << "the coin sound comes once, at the start";
  EXPECT_EQ(run.cueCalls("PlayLava_Background"), 0);
}

// A level and whether its falling particles should set the player walking within 3 s.
struct WalkHookCase {
  const char* fixture;
  bool walks;
};

class ParticleEventWalk : public ::testing::TestWithParam<WalkHookCase> {};

TEST_P(ParticleEventWalk, OnlyTreasureLandingOnTheGroundDrawsThePlayer) {
  const WalkHookCase& c = GetParam();
  spine::Run run(c.fixture);
  run.until(3);
  auto run13 = run.animatorTime("contentPlayer", "13_ Run");
  EXPECT_EQ(run13.has_value(), c.walks);
  if (!c.walks) {
    // Index 0 is the player standing still: no walk was ordered at all.
    EXPECT_EQ(PlayerManager::player_move->move_index, 0);
    return;
  }
  EXPECT_GT(run.findAny("Player")->localScale().x, 0) << "faces the gold on its right";
  // Index 2 goes with walking to the right, which the position check below confirms.
  EXPECT_EQ(PlayerManager::player_move->move_index, 2);
  // One command: the player keeps walking toward the gold. (Emitted gold has no material name,
  // so the body's treasure rule does not see it; other rules decide such levels.)
  float x0 = run.findAny("contentPlayer")->position().x;
  run.until(4);
  EXPECT_GT(run.findAny("contentPlayer")->position().x, x0 + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Particles, ParticleEventWalk,
    ::testing::Values(WalkHookCase{"walk_to_gold.json", true}, WalkHookCase{"gold_in_cup.json", false},
                      WalkHookCase{"water_on_ground.json", false}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the extension is cut off:
      // "walk_to_gold.json" becomes "walk_to_gold".
      std::string n = info.param.fixture;
      return n.substr(0, n.find('.'));
    });

TEST(DynamicParticle, ALevelPlaysTheSameAfterAnotherLevelAsWhenItIsOpenedFirst) {
  // Each scene gets a Box2D world of its own: the order of a step's contacts follows the
  // world's free lists, and a pile of drops diverges from the smallest change in it.
  auto positionsAfter = [](spine::Run& run, int ticks) {
    // The positions are kept in the order in which the search lists the drops. The two runs are
    // compared index by index, so their counts must match before any position is looked at.
    run.step(ticks);
    std::vector<Vec2> at;
    for (auto* o : run.engine->findAllWithTag("DynamicParticle")) at.push_back(o->position().xy());
    return at;
  };
  spine::Run first;
  first.engine->scenes().loadSceneNow("level_7");
  const auto fresh = positionsAfter(first, 240);

  spine::Run later;
  later.engine->scenes().loadSceneNow("level_6");
  // Three seconds of the other level let its own drops fall and touch before it is replaced.
  later.step(180);
  later.engine->scenes().loadSceneNow("level_7");
  const auto afterAnother = positionsAfter(later, 240);
  ASSERT_EQ(fresh.size(), afterAnother.size());
  // Guards against a comparison of two nearly empty levels, which would pass without showing
  // anything.
  ASSERT_GT(fresh.size(), 100u);
  int moved = 0;
  // The comparison is exact on purpose: a tolerance would hide the first small differences, from
  // which a pile of drops later drifts apart.
  for (size_t i = 0; i < fresh.size(); ++i)
    moved += fresh[i].x != afterAnother[i].x || fresh[i].y != afterAnother[i].y;
  EXPECT_EQ(moved, 0) << "drops that took another path";
}
