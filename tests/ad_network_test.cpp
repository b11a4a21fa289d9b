// The offline ad network: every call and event with a filling and an empty network, the rewarded
// countdown, closing early, events arriving on the tick and in the trace, the overlay's pointer
// handling and drawing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_overlay.h"
#include "platform/engine.h"
#include "platform/trace.h"

namespace {

/// Ticks the network needs to answer a request at its default delay.
const int kLoadTicks = static_cast<int>(AdNetwork::kDefaultLoadSeconds * 60 + 0.5);
// Adding 0.5 before the cast rounds to the nearest tick, so a product that lands just under a
// whole number does not lose one. A countdown of 5 s would give 300.5, cut to 300.
const int kRewardTicks = static_cast<int>(AdNetwork::kDefaultRewardSeconds * 60 + 0.5);

/// "kind:event" of every ad trace event so far, e.g. "rewarded:loaded".
std::vector<std::string> adTrace(Engine& engine) {
  std::vector<std::string> out;
  // A missing field turns into "?" instead of throwing, so a malformed event shows up as an odd
  // string in the list.
  for (auto& e : engine.trace().eventsOf("ad"))
    out.push_back(e.value("ad", std::string("?")) + ":" + e.value("ad_event", std::string("?")));
  return out;
}

bool traced(Engine& engine, const std::string& kindEvent) {
  auto all = adTrace(engine);
  return std::find(all.begin(), all.end(), kindEvent) != all.end();
}

/// Steps until `done` holds; returns the number of ticks taken, or -1 after `limit`.
template <class F>
int ticksUntil(Engine& engine, F done, int limit = 1000) {
  // The condition is tested before each step, so one that already holds gives 0. The extra test
  // after the loop catches a condition that becomes true on the very last step, which counts as
  // `limit` and not as a failure.
  for (int i = 0; i < limit; ++i) {
    if (done()) return i;
    engine.step();
  }
  return done() ? limit : -1;
}

EngineConfig withFill(const std::string& fill) {
  EngineConfig config;
  config.adFill = fill;
  return config;
}

// The order of the two devices matters: the load test compares the traced list with "SIMULATOR"
// followed by "device-7".
AdRequest testRequest() { return AdRequest().addTestDevice(AdRequest::kSimulator).addTestDevice("device-7"); }

/// An owner that can be "removed", as the engine removes a behaviour.
struct FakeOwner : Trackable {
  // The object itself lives on after this call, so a handler that is skipped afterwards is skipped
  // because of the revocation and not because its owner was destroyed.
  void remove() { revoke(); }
};

// Pairs a fill setting with whether requests are expected to succeed under it. The setting's text
// is also used as the name of the test case, so it has to stay alphanumeric.
struct Fill {
  std::string fill;
  bool fills;
};

class AdLoadTest : public ::testing::TestWithParam<Fill> {};

// Each kind answers a request exactly once, after the delay, on a tick, with the fill's event.
TEST_P(AdLoadTest, EveryKindAnswersAfterTheDelayOnTheTick) {
  Engine engine(withFill(GetParam().fill));
  AdNetwork& ads = engine.ads();
  auto banner = ads.createBanner("unit-banner");
  auto full = ads.createInterstitial("unit-full");
  auto video = ads.createRewarded("unit-video");
  int loaded = 0, failed = 0;
  std::string message;
  // The list type is spelled out so that the three handles are all taken as Ad pointers and share
  // one loop body.
  for (Ad* ad : std::initializer_list<Ad*>{banner.get(), full.get(), video.get()}) {
    ad->onAdLoaded.add([&] { ++loaded; });
    ad->onAdFailedToLoad.add([&](const AdError& e) {
      ++failed;
      message = e.message;
    });
    ad->load(testRequest());
    EXPECT_EQ(ad->state(), Ad::State::Loading);
  }
  EXPECT_EQ(loaded + failed, 0) << "a call never runs a handler itself";

  // All three requests were sent before the first step, so they fall due together. One tick of
  // slack is allowed for rounding in the accumulated time.
  int ticks = ticksUntil(engine, [&] { return loaded + failed > 0; });
  EXPECT_GE(ticks, kLoadTicks);
  EXPECT_LE(ticks, kLoadTicks + 1);
  // Running well past the answer would expose a second one: the totals below must still be exactly
  // three, one per ad.
  engine.runFor(3);
  bool fills = GetParam().fills;
  EXPECT_EQ(loaded, fills ? 3 : 0);
  EXPECT_EQ(failed, fills ? 0 : 3);
  // The text is written by the failure handler alone, so it is empty exactly when the requests
  // were filled.
  EXPECT_EQ(message.empty(), fills);
  EXPECT_EQ(banner->isLoaded(), fills);
  EXPECT_EQ(full->isLoaded(), fills);
  EXPECT_EQ(video->isLoaded(), fills);
  // A banner appears by itself once loaded; no show() was called here.
  EXPECT_EQ(banner->visible(), fills);

  const char* answer = fills ? "loaded" : "failed_to_load";
  for (const char* kind : {"banner", "interstitial", "rewarded"}) {
    EXPECT_TRUE(traced(engine, std::string(kind) + ":create"));
    EXPECT_TRUE(traced(engine, std::string(kind) + ":load"));
    EXPECT_TRUE(traced(engine, std::string(kind) + ":" + answer)) << kind;
  }
  // The request's test devices and the unit reach the trace; the answer is stamped with its tick.
  for (auto& e : engine.trace().eventsOf("ad")) {
    if (e.value("ad_event", "") == "load" && e.value("ad", "") == "rewarded") {
      EXPECT_EQ(e["unit"], "unit-video");
      EXPECT_EQ(e["testDevices"], nlohmann::json({"SIMULATOR", "device-7"}));
    }
    if (e.value("ad_event", "") == answer) {
      // The requests went out at time 0, so the stamp equals the delay. The margin of 0.02 s is
      // slightly more than one tick of about 0.0167 s.
      EXPECT_NEAR(e["t"].get<double>(), AdNetwork::kDefaultLoadSeconds, 0.02);
    }
  }
}

// A failed load can be retried; the fill in force when a request is sent decides its answer.
TEST_P(AdLoadTest, RetryAfterAFailureUsesTheFillOfItsOwnRequest) {
  Engine engine(withFill(GetParam().fill));
  auto video = engine.ads().createRewarded("unit-video");
  video->load(testRequest());
  // Flipping the setting while the request is pending separates the two possible rules. Starting
  // from "fill", the pending video still loads although the network now refuses; starting from
  // "none", it still fails, and only the second request, sent after the flip, is filled.
  engine.ads().setFills(!GetParam().fills);  // changes later requests only
  engine.runFor(1.5);
  EXPECT_EQ(video->isLoaded(), GetParam().fills);
  if (!GetParam().fills) {
    video->load(testRequest());
    engine.runFor(1.5);
    EXPECT_TRUE(video->isLoaded());
  }
}

INSTANTIATE_TEST_SUITE_P(Fills, AdLoadTest, ::testing::Values(Fill{"fill", true}, Fill{"none", false}),
                         [](const auto& info) { return info.param.fill; });

TEST(AdNetworkTest, UnknownFillIsRefused) {
  EXPECT_TRUE(AdNetwork::isValidFill("fill"));
  EXPECT_TRUE(AdNetwork::isValidFill("none"));
  EXPECT_FALSE(AdNetwork::isValidFill("sometimes"));
  Engine engine;
  EXPECT_THROW(AdNetwork(engine, "sometimes"), std::invalid_argument);
}

TEST(AdNetworkTest, LoadDelayIsASetting) {
  EngineConfig config;
  config.adLoadSeconds = 0.25;
  Engine engine(config);
  auto full = engine.ads().createInterstitial("unit-full");
  full->load({});
  // The delay of 0.25 s is 15 ticks. The first run covers 12 of them and the second brings the
  // total to 18, so the two checks lie on either side of the answer.
  engine.runFor(0.2);
  EXPECT_FALSE(full->isLoaded());
  engine.runFor(0.1);
  EXPECT_TRUE(full->isLoaded());
}

TEST(AdNetworkTest, InitialisationCompletesOnTheTick) {
  Engine engine;
  int done = 0;
  engine.ads().initialize([&] { ++done; });
  // The callback is queued by initialize() and delivered by the next step, so calling code never
  // finds its handler run in the middle of the call.
  EXPECT_EQ(done, 0);
  engine.step();
  EXPECT_EQ(done, 1);
  engine.runFor(1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(engine.ads().initialized());
  EXPECT_TRUE(traced(engine, "client:initialize"));
}

// Interstitial: show before it is loaded does nothing; shown, it covers the game until closed;
// opening and closed arrive on the tick; it shows once.
TEST(AdNetworkTest, InterstitialShowsOnceAndReportsItsClosing) {
  Engine engine;
  AdNetwork& ads = engine.ads();
  auto full = ads.createInterstitial("unit-full");
  int opened = 0, closed = 0;
  full->onAdOpening.add([&] { ++opened; });
  full->onAdClosed.add([&] { ++closed; });
  // Nothing has been requested yet. Both this call and the one made while loading must leave no
  // trace on the screen, and neither may be remembered and carried out once the ad has loaded.
  full->show();
  EXPECT_FALSE(ads.overlayShown());
  full->load(testRequest());
  full->show();  // still loading
  EXPECT_FALSE(ads.overlayShown());
  engine.runFor(1.1);
  ASSERT_TRUE(full->isLoaded());

  full->show();
  // The overlay is up as soon as show() returns, while the opening event waits for the next step.
  // Closing works the same way: the overlay goes at once and the closed event follows a tick
  // later.
  EXPECT_TRUE(ads.overlayShown());
  EXPECT_EQ(ads.showing(), full.get());
  EXPECT_EQ(opened, 0);
  engine.step();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(full->isLoaded());
  engine.runFor(10);  // an interstitial stays until closed
  EXPECT_TRUE(ads.overlayShown());

  EXPECT_TRUE(ads.pressClose());
  EXPECT_FALSE(ads.overlayShown());
  EXPECT_EQ(closed, 0);
  engine.step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(full->state(), Ad::State::Closed);
  full->show();
  engine.step();
  EXPECT_EQ(opened, 1) << "an interstitial is shown once";
  // With no overlay up there is nothing to close, which the return value reports.
  EXPECT_FALSE(ads.pressClose());
  EXPECT_TRUE(traced(engine, "interstitial:show_ignored"));
  EXPECT_TRUE(traced(engine, "interstitial:closed"));
}

// Keeps the events in the order they arrived, so a test can compare the whole sequence at once.
// The earned field sums the reward amounts and does not count the payments.
struct VideoRun {
  std::vector<std::string> events;
  int earned = 0;
};

/// A loaded video with every event recorded.
std::shared_ptr<RewardedAd> loadedVideo(Engine& engine, VideoRun& run) {
  // The handlers hold a reference to `run`, so it has to outlive every step in which the video can
  // still report. The video comes back after 1.1 s whatever the answer was; under a refusing
  // network it is returned in the Failed state.
  auto video = engine.ads().createRewarded("unit-video");
  video->onAdOpening.add([&run] { run.events.push_back("opening"); });
  video->onAdFailedToShow.add([&run](const AdError&) { run.events.push_back("failed_to_show"); });
  video->onUserEarnedReward.add([&run](const AdReward& r) {
    run.events.push_back("earned");
    run.earned += static_cast<int>(r.amount);
  });
  video->onAdClosed.add([&run] { run.events.push_back("closed"); });
  video->load(testRequest());
  engine.runFor(1.1);
  return video;
}

TEST(AdNetworkTest, RewardedVideoPaysWhenItsCountdownRunsOut) {
  Engine engine;
  VideoRun run;
  auto video = loadedVideo(engine, run);
  ASSERT_TRUE(video->isLoaded());
  video->show();
  // The countdown is already set to its full length when show() returns, before any step has run.
  EXPECT_DOUBLE_EQ(engine.ads().rewardSecondsLeft(), AdNetwork::kDefaultRewardSeconds);
  int ticks = ticksUntil(engine, [&] { return run.earned > 0; });
  EXPECT_GE(ticks, kRewardTicks);
  EXPECT_LE(ticks, kRewardTicks + 1);
  EXPECT_EQ(engine.ads().rewardSecondsLeft(), 0);
  EXPECT_TRUE(engine.ads().overlayShown()) << "the video waits for its close button";
  engine.runFor(2);
  // The sum is 1 after two more seconds, which shows both that the reward amount is 1 and that it
  // was not paid again while the finished video stayed open.
  EXPECT_EQ(run.earned, 1) << "paid once";
  engine.ads().click(AdNetwork::kCloseButtonName);
  engine.step();
  EXPECT_EQ(run.events, (std::vector<std::string>{"opening", "earned", "closed"}));
  EXPECT_TRUE(traced(engine, "rewarded:user_earned_reward"));
}

TEST(AdNetworkTest, ClosingAVideoEarlyPaysNothing) {
  Engine engine;
  VideoRun run;
  auto video = loadedVideo(engine, run);
  video->show();
  engine.runFor(AdNetwork::kDefaultRewardSeconds - 0.5);
  EXPECT_GT(engine.ads().rewardSecondsLeft(), 0.4);
  engine.ads().pressClose();
  // Runs for another full countdown after closing, far beyond the half second that was left, to
  // prove that the timer does not carry on unseen.
  engine.runFor(AdNetwork::kDefaultRewardSeconds);
  EXPECT_EQ(run.earned, 0);
  EXPECT_EQ(run.events, (std::vector<std::string>{"opening", "closed"}));
  EXPECT_FALSE(traced(engine, "rewarded:user_earned_reward"));
}

// The close press on the very tick the countdown would end wins: the player closed first.
TEST(AdNetworkTest, CloseOnTheLastTickOfTheCountdownPaysNothing) {
  Engine engine;
  VideoRun run;
  auto video = loadedVideo(engine, run);
  video->show();
  // Stops one tick short of the payout. The payout happens inside a step, so a close made between
  // steps takes effect before the last one can pay.
  for (int i = 0; i < kRewardTicks - 1; ++i) engine.step();
  ASSERT_EQ(run.earned, 0);
  engine.ads().pressClose();
  engine.runFor(1);
  EXPECT_EQ(run.earned, 0);
}

TEST(AdNetworkTest, VideoThatCannotShowReportsFailedToShow) {
  Engine engine(withFill("none"));
  VideoRun run;
  auto video = loadedVideo(engine, run);  // failed to load
  ASSERT_EQ(video->state(), Ad::State::Failed);
  video->show();
  EXPECT_FALSE(engine.ads().overlayShown());
  engine.step();
  EXPECT_EQ(run.events, (std::vector<std::string>{"failed_to_show"}));

  // Another ad on screen: the video cannot open over it.
  engine.ads().setFills(true);
  // A separate record is needed because the first video's handlers still write to `run`.
  VideoRun second;
  auto other = loadedVideo(engine, second);
  auto full = engine.ads().createInterstitial("unit-full");
  full->load({});
  engine.runFor(1.1);
  // Both calls come in the same tick without a step between them, so the interstitial must hold
  // the screen from the moment show() returns for the video to be turned away.
  full->show();
  other->show();
  engine.step();
  EXPECT_EQ(second.events, (std::vector<std::string>{"failed_to_show"}));
  EXPECT_TRUE(other->isLoaded()) << "still ready for later";
}

TEST(AdNetworkTest, BannerShowsHidesAndIsDestroyed) {
  Engine engine;
  auto banner = engine.ads().createBanner("unit-banner", AdSize::Banner, AdPosition::Bottom);
  EXPECT_EQ(banner->size(), AdSize::Banner);
  EXPECT_EQ(banner->position(), AdPosition::Bottom);
  // The wish to be hidden has to survive the load, since a banner otherwise becomes visible as
  // soon as it is filled.
  banner->hide();  // hidden before it has loaded
  banner->load(testRequest());
  engine.runFor(1.1);
  EXPECT_TRUE(banner->isLoaded());
  EXPECT_FALSE(banner->visible());
  EXPECT_TRUE(engine.ads().visibleBanners().empty());
  banner->show();
  EXPECT_TRUE(banner->visible());
  ASSERT_EQ(engine.ads().visibleBanners().size(), 1u);
  banner->destroy();
  EXPECT_FALSE(banner->visible());
  // Destruction is final: a later show() does not bring the banner back.
  banner->show();
  EXPECT_FALSE(banner->visible());
  EXPECT_TRUE(traced(engine, "banner:destroy"));

  // Destroyed while loading: the answer never comes.
  auto second = engine.ads().createBanner("unit-banner");
  int answers = 0;
  second->onAdLoaded.add([&] { ++answers; });
  second->load({});
  second->destroy();
  engine.runFor(2);
  EXPECT_EQ(answers, 0);
}

TEST(AdNetworkTest, HandlersOfARemovedOwnerAreSkipped) {
  Engine engine;
  auto full = engine.ads().createInterstitial("unit-full");
  FakeOwner owner, keeper;
  int removedCalls = 0, liveCalls = 0;
  full->onAdLoaded.add(owner, [&] { ++removedCalls; });
  full->onAdLoaded.add(keeper, [&] { ++liveCalls; });
  full->load({});
  // The owner goes away between the request and its answer, when its handler is already
  // registered.
  owner.remove();
  engine.runFor(1.1);
  EXPECT_EQ(removedCalls, 0);
  EXPECT_EQ(liveCalls, 1);
  // The dead handler is not just skipped but also dropped from the list, leaving the keeper's
  // alone.
  EXPECT_EQ(full->onAdLoaded.size(), 1u);
}

TEST(AdNetworkTest, DroppedAdIsForgottenUnlessItIsOnScreen) {
  Engine engine;
  int loaded = 0;
  {
    // This handle is the only one the test holds, and it goes out of scope while the request is
    // pending, so the answer has no ad left to reach.
    auto pending = engine.ads().createRewarded("unit-video");
    pending->onAdLoaded.add([&] { ++loaded; });
    pending->load({});
  }
  engine.runFor(1.5);
  EXPECT_EQ(loaded, 0);

  // The game drops its handle while the video plays (as a handler resetting its reference does):
  // the closing still arrives.
  VideoRun run;
  auto video = loadedVideo(engine, run);
  video->show();
  // From here the test holds no handle, so the network must keep the ad on screen alive until its
  // closing has been delivered.
  video.reset();
  engine.step();
  engine.ads().pressClose();
  engine.step();
  EXPECT_EQ(run.events, (std::vector<std::string>{"opening", "closed"}));
}

// The game's pattern: in the closing handler, drop the shown ad and request a fresh one.
TEST(AdNetworkTest, ClosingHandlerCanRequestTheNextAd) {
  Engine engine;
  std::shared_ptr<RewardedAd> current;
  int created = 0;
  // Declared as a std::function so that the closing handler inside it can call it again by name.
  // The first call makes one ad and the close makes the second, which gives a count of 2.
  std::function<void()> requestNew = [&] {
    current = engine.ads().createRewarded("unit-video");
    ++created;
    current->onAdClosed.add([&] {
      // Gives up the test's handle to the ad whose event is being delivered. The network therefore
      // has to keep that ad, and the handler list it is walking, valid until the handler returns.
      current.reset();
      requestNew();
    });
    current->load({});
  };
  requestNew();
  engine.runFor(1.1);
  current->show();
  engine.step();
  engine.ads().pressClose();
  engine.step();
  EXPECT_EQ(created, 2);
  engine.runFor(1.1);
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->isLoaded());
}

TEST(AdNetworkTest, ReservedClickNameClosesTheOverlay) {
  Engine engine;
  EXPECT_TRUE(engine.ads().click(AdNetwork::kCloseButtonName)) << "reserved even with nothing shown";
  EXPECT_FALSE(engine.ads().click("next_button"));
  auto full = engine.ads().createInterstitial("unit-full");
  full->load({});
  engine.runFor(1.1);
  full->show();
  // The literal is used here in place of the constant because action scripts write this name out;
  // changing the constant's value would break them and this check.
  EXPECT_TRUE(engine.ads().click("ad_close"));
  EXPECT_FALSE(engine.ads().overlayShown());
}

TEST(AdNetworkTest, PointerClosesTheOverlayOnlyThroughItsCloseButton) {
  Engine engine;
  AdNetwork& ads = engine.ads();
  const Vec2 screen{540, 1080};
  AdOverlayLayout layout = adOverlayLayout(screen);
  Vec2 closeCentre{layout.closeButton.x + layout.closeButton.w / 2,
                   layout.closeButton.y + layout.closeButton.h / 2};
  Vec2 middle{270, 540};

  auto banner = ads.createBanner("unit-banner");
  banner->load({});
  auto full = ads.createInterstitial("unit-full");
  full->load({});
  engine.runFor(1.1);
  // The banner was created without a size or position, so this rectangle matches it only while the
  // defaults are Banner and Bottom.
  Rect bannerRect = adBannerRect(screen, AdSize::Banner, AdPosition::Bottom);
  Vec2 onBanner{bannerRect.x + bannerRect.w / 2, bannerRect.y + bannerRect.h / 2};
  EXPECT_TRUE(ads.handlePointer(onBanner, screen, false)) << "a banner takes presses on itself";
  EXPECT_FALSE(ads.handlePointer(middle, screen, false)) << "the game takes the rest";

  full->show();
  // The last argument is false for a press and true for a release. While the overlay is up it
  // takes both wherever they land, so none of them reaches the game; it closes only when press and
  // release both fall on the button.
  EXPECT_TRUE(ads.handlePointer(middle, screen, false));
  EXPECT_TRUE(ads.handlePointer(closeCentre, screen, true));
  EXPECT_TRUE(ads.overlayShown()) << "a release on the button after a press elsewhere";
  EXPECT_TRUE(ads.handlePointer(closeCentre, screen, false));
  EXPECT_TRUE(ads.handlePointer(middle, screen, true));
  EXPECT_TRUE(ads.overlayShown()) << "pressed on the button, released off it";
  EXPECT_TRUE(ads.handlePointer(closeCentre, screen, false));
  EXPECT_TRUE(ads.handlePointer(closeCentre, screen, true));
  EXPECT_FALSE(ads.overlayShown());
}

TEST(AdNetworkTest, ClassWideHandleOutlivingItsNetworkIsInert) {
  std::shared_ptr<RewardedAd> kept;
  {
    Engine engine;
    kept = engine.ads().createRewarded("unit-video");
    kept->load({});
  }
  // The engine and its network are gone by now. The handle must notice this and do nothing,
  // without reaching into the destroyed network.
  kept->load({});
  kept->show();
  EXPECT_EQ(kept->state(), Ad::State::Destroyed);
}

// ---- drawing ------------------------------------------------------------------------------

struct PixelTarget {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  PixelTarget(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(renderer, 200, 60, 60, 255);  // a red "game" underneath
    SDL_RenderClear(renderer);
  }
  ~PixelTarget() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Color at(float x, float y) const {
    // SDL may queue drawing commands, so they are flushed to the surface before its memory is
    // read.
    SDL_RenderPresent(renderer);
    // The pitch is the length of a row in bytes and a pixel takes 4 bytes, so pitch / 4 is the
    // step from row to row. With a pitch of 2160, the point (5, 5) is pixel 5 * 540 + 5 = 2705.
    // The coordinates are cut to whole numbers and must lie inside the surface.
    auto* px = static_cast<Uint32*>(surface->pixels) + static_cast<int>(y) * (surface->pitch / 4) + static_cast<int>(x);
    SDL_Color c;
    SDL_GetRGBA(*px, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
};

TEST(AdOverlayTest, DrawsTheCardTheCloseButtonAndTheBanner) {
  Engine engine;
  AdNetwork& ads = engine.ads();
  const int w = 540, h = 1080;
  AdOverlayLayout layout = adOverlayLayout({float(w), float(h)});
  {
    PixelTarget nothing(w, h);
    drawAdOverlay(nothing.renderer, ads, w, h);
    EXPECT_EQ(nothing.at(5, 5).r, 200) << "nothing on screen, nothing drawn";
  }
  auto banner = ads.createBanner("unit-banner");
  banner->load({});
  auto video = ads.createRewarded("unit-video");
  video->load(testRequest());
  engine.runFor(1.1);
  Rect b = adBannerRect({float(w), float(h)}, AdSize::Banner, AdPosition::Bottom);
  {
    PixelTarget withBanner(w, h);
    drawAdOverlay(withBanner.renderer, ads, w, h);
    // Samples near the strip's lower left corner. Red is 200 in the untouched background, so a
    // value under 100 means that something was painted there.
    EXPECT_LT(withBanner.at(b.x + 3, b.y + b.h - 3).r, 100) << "the banner strip";
    EXPECT_EQ(withBanner.at(w / 2.0f, h / 2.0f).r, 200) << "the game around it";
  }
  video->show();
  engine.step();
  PixelTarget full(w, h);
  drawAdOverlay(full.renderer, ads, w, h);
  SDL_Color card = full.at(3, h / 2.0f);
  EXPECT_LT(card.r, 60) << "a dark card covers the game";
  SDL_Color button = full.at(layout.closeButton.x + layout.closeButton.w / 2, layout.closeButton.y + 4);
  // Checking green as well as red tells the light button apart from the red background, whose
  // green is only 60, and from the dark card around it.
  EXPECT_GT(button.r, 180);
  EXPECT_GT(button.g, 180);
  // Comes after the last drawing but before `full` goes out of scope, so the renderer used last
  // still exists when the overlay's resources are released.
  releaseAdOverlayResources();
}

}  // namespace
