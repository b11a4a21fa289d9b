/*
 * Simulates an ad client in which a call changes an ad's state at once and leaves the matching
 * event in a queue. The public calls on an ad check its state and hand over to the network, which
 * stamps a delivery with a due tick; update() later pays a running video, takes the due deliveries
 * out and runs them. Ads are tracked by weak reference, so the game's handles decide their
 * lifetime, except while one is on screen or has an opening or closed event pending. A full-screen
 * ad holds the game from beginShow() until its closed event is delivered.
 */
#include "platform/ads/ad_network.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/trace.h"

namespace {

/// The banner sizes in points, as the client defines them.
constexpr float kBannerPoints[2][2] = {{320, 50}, {320, 100}};
/// Banners are laid out for a screen this many points wide (a phone held upright).
constexpr float kReferenceScreenPoints = 360;
/// What the network says when it has no ad for a request.
constexpr const char* kNoFillMessage = "No fill: the network has no ad for this request";

// The right and bottom edges count as outside: with x = 0 and w = 320, 319.9 is in and 320 is not.
bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

const char* stateName(Ad::State s) {
  switch (s) {
    case Ad::State::Created: return "created";
    case Ad::State::Loading: return "loading";
    case Ad::State::Loaded: return "loaded";
    case Ad::State::Failed: return "failed";
    case Ad::State::Showing: return "showing";
    case Ad::State::Closed: return "closed";
    case Ad::State::Destroyed: return "destroyed";
  }
  return "?";
}

/// Runs one handler list; a handler that throws is logged and the others still run.
template <class Event, class... Args>
void raiseSafely(Event& event, const char* what, Args&&... args) {
  try {
    event.raise(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    debugLog(std::string("ad handler for ") + what + " failed: " + e.what());
  }
}

}  // namespace

const char* adKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
  }
  return "?";
}

// ---- layout ---------------------------------------------------------------------------------

Rect adBannerRect(Vec2 screen, AdSize size, AdPosition position) {
  // On a 1080 × 1920 screen the scale is 3, so the standard banner is 960 × 150 at x = 60, and at
  // the bottom its y is 1770. Height follows the screen's width too, not its height.
  const float* pts = kBannerPoints[size == AdSize::Banner ? 0 : 1];
  float scale = screen.x / kReferenceScreenPoints;
  float w = std::min(pts[0] * scale, screen.x);
  float h = pts[1] * scale;
  float x = (screen.x - w) / 2;
  float y = position == AdPosition::Bottom ? screen.y - h : 0;
  return {x, y, w, h};
}

AdOverlayLayout adOverlayLayout(Vec2 screen) {
  AdOverlayLayout l;
  l.card = {0, 0, screen.x, screen.y};
  // A tenth of the shorter side, but at least 44 pixels: 1080 × 1920 gives 108, a margin of 37.8
  // and a button starting at x = 934.2, while a 400-pixel-wide upright screen gets 44 instead of
  // 40.
  float side = std::max(44.0f, 0.1f * std::min(screen.x, screen.y));
  float margin = side * 0.35f;
  l.closeButton = {screen.x - side - margin, margin, side, side};
  l.banner = adBannerRect(screen, AdSize::Banner, AdPosition::Bottom);
  return l;
}

// ---- ads ------------------------------------------------------------------------------------

Ad::Ad(AdNetwork& network, AdKind kind, std::string unit, int id)
    : m_network(&network), m_kind(kind), m_unit(std::move(unit)), m_id(id) {}

void Ad::load(const AdRequest& request) {
  if (!m_network) return;
  // Closed and Destroyed are absent, so an interstitial or video that has been shown needs a new
  // object. A refreshing banner goes back to Loading, and visible() is false until the answer
  // arrives.
  bool canLoad = m_state == State::Created || m_state == State::Failed ||
                 (m_state == State::Loaded && m_kind == AdKind::Banner);  // a banner may refresh
  if (!canLoad) {
    m_network->trace(*this, "load_ignored", {{"state", stateName(m_state)}});
    return;
  }
  m_network->requestLoad(*this, request);
}

void BannerView::show() {
  if (!m_network || m_state == State::Destroyed) return;
  // Only the flag changes, so showing a banner that has not loaded yet lets it appear when the
  // load succeeds.
  m_hidden = false;
  m_network->trace(*this, "show");
}

void BannerView::hide() {
  if (!m_network || m_state == State::Destroyed) return;
  // The state is left alone: a pending load still completes, and the banner then stays hidden
  // until show().
  m_hidden = true;
  m_network->trace(*this, "hide");
}

void BannerView::destroy() {
  if (!m_network || m_state == State::Destroyed) return;
  // Leaving Loading is what cancels a pending load, because its delivery checks for that state
  // first.
  m_state = State::Destroyed;
  m_network->trace(*this, "destroy");
}

void InterstitialAd::show() {
  if (!m_network) return;
  if (m_state != State::Loaded) {
    m_network->trace(*this, "show_ignored", {{"state", stateName(m_state)}});
    return;
  }
  // An ad refused here stays Loaded, so it can be shown after the other one has closed.
  if (m_network->overlayShown()) {
    m_network->trace(*this, "show_ignored", {{"state", "another ad is on screen"}});
    return;
  }
  m_network->beginShow(*this);
}

void InterstitialAd::destroy() {
  if (!m_network || m_state == State::Destroyed) return;
  if (m_state == State::Showing) return;  // an ad on screen goes when it is closed
  m_state = State::Destroyed;
  m_network->trace(*this, "destroy");
}

// Unlike an interstitial, a refused video answers with an event, so a game waiting for the reward
// learns that none will come.
void RewardedAd::show() {
  if (!m_network) return;
  if (m_state != State::Loaded) {
    m_network->refuseShow(*this, std::string("the video is not ready (") + stateName(m_state) + ")");
    return;
  }
  if (m_network->overlayShown()) {
    m_network->refuseShow(*this, "another ad is on screen");
    return;
  }
  m_earned = false;
  m_network->beginShow(*this);
}

// ---- the network ----------------------------------------------------------------------------

bool AdNetwork::isValidFill(const std::string& fill) { return fill == "fill" || fill == "none"; }

AdNetwork::AdNetwork(Engine& engine, const std::string& fill) : m_engine(engine) {
  if (!isValidFill(fill))
    throw std::invalid_argument("ad fill must be \"fill\" or \"none\", not \"" + fill + "\"");
  m_fills = fill == "fill";
  // The engine's configured delay replaces the default and goes through the same clamp; the reward
  // countdown keeps its default.
  setLoadSeconds(engine.config().adLoadSeconds);
}

AdNetwork::~AdNetwork() {
  // Handles kept elsewhere (class-wide references of the game) outlive the network: cut them off.
  for (auto& weak : m_ads)
    if (auto ad = weak.lock()) {
      // With a null network the ads' calls return early instead of reaching a dead object. Queued
      // deliveries, which capture the network, are destroyed along with it.
      ad->m_network = nullptr;
      ad->m_state = Ad::State::Destroyed;
    }
}

// A new load delay applies to later requests only, since the due tick is fixed when a load is
// sent. The reward time is read on each update, so changing it also affects a video already on
// screen.
void AdNetwork::setLoadSeconds(double seconds) { m_loadSeconds = std::max(0.0, seconds); }
void AdNetwork::setRewardSeconds(double seconds) { m_rewardSeconds = std::max(0.0, seconds); }

// Ads keep their own time while they hold the game: the run's clock, not game time.
uint64_t AdNetwork::nowTick() const { return m_engine.runTickIndex(); }

uint64_t AdNetwork::ticksFor(double seconds) const {
  // Rounds up, so a wait is not cut short. The small subtraction keeps division noise from adding
  // a tick: a quotient of 50.0000000001 gives 50, while 50.5 gives 51. Zero seconds gives 0 ticks.
  return static_cast<uint64_t>(std::ceil(seconds / Engine::kTickSeconds - 1e-6));
}

void AdNetwork::trace(const Ad& ad, const std::string& event, nlohmann::json extra) {
  nlohmann::json fields = {{"ad", adKindName(ad.kind())}, {"ad_event", event}, {"unit", ad.adUnitId()},
                           {"id", ad.id()}};
  // A key in `extra` replaces a base field of the same name.
  fields.update(extra);
  m_engine.trace().emit("ad", std::move(fields));
}

void AdNetwork::initialize(std::function<void()> onComplete) {
  // Repeated calls trace only the first time, but each callback passed in is still queued.
  // initialized() turns true here, before the callbacks run.
  if (!m_initialized) m_engine.trace().emit("ad", {{"ad", "client"}, {"ad_event", "initialize"}});
  m_initialized = true;
  if (onComplete) m_initCallbacks.push_back(std::move(onComplete));
}

template <class T>
std::shared_ptr<T> AdNetwork::track(std::shared_ptr<T> ad) {
  // Dropped ads are pruned at each creation, which keeps the list from growing. Appending
  // preserves creation order, on which visibleBanners() relies.
  std::erase_if(m_ads, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
  m_ads.push_back(ad);
  trace(*ad, "create");
  return ad;
}

std::shared_ptr<BannerView> AdNetwork::createBanner(const std::string& unit, AdSize size,
                                                    AdPosition position) {
  // The constructor is private, so std::make_shared could not reach it. The id counter is shared
  // by the three kinds: a banner created first gets 1, an interstitial after it gets 2.
  auto ad = std::shared_ptr<BannerView>(new BannerView(*this, unit, ++m_nextId, size, position));
  return track(std::move(ad));
}

std::shared_ptr<InterstitialAd> AdNetwork::createInterstitial(const std::string& unit) {
  return track(std::shared_ptr<InterstitialAd>(new InterstitialAd(*this, unit, ++m_nextId)));
}

std::shared_ptr<RewardedAd> AdNetwork::createRewarded(const std::string& unit) {
  return track(std::shared_ptr<RewardedAd>(new RewardedAd(*this, unit, ++m_nextId)));
}

void AdNetwork::schedule(Ad& ad, uint64_t delayTicks, std::function<void(Ad&)> deliver,
                         bool keepAlive) {
  Delivery d;
  d.dueTick = nowTick() + delayTicks;
  // Breaks ties between deliveries due on the same tick, so they run in the order they were
  // scheduled.
  d.order = m_nextOrder++;
  d.ad = ad.weak_from_this();
  // This reference only keeps the object alive; update() still reaches the ad through the weak
  // one.
  if (keepAlive) d.keep = ad.shared_from_this();
  d.deliver = std::move(deliver);
  m_queue.push_back(std::move(d));
}

void AdNetwork::requestLoad(Ad& ad, const AdRequest& request) {
  ad.m_state = Ad::State::Loading;
  ad.m_request = request;
  int serial = ++ad.m_loadSerial;
  bool fills = m_fills;  // the fill in force when the request was sent
  trace(ad, "load", {{"testDevices", request.testDevices}});
  schedule(ad, ticksFor(m_loadSeconds), [this, serial, fills](Ad& a) {
    if (a.m_state != Ad::State::Loading || a.m_loadSerial != serial) return;  // destroyed or reloaded
    if (fills) {
      // The state is set before the handlers run, so a loaded handler may call show() straight
      // away, and a failed one may call load() again.
      a.m_state = Ad::State::Loaded;
      trace(a, "loaded");
      raiseSafely(a.onAdLoaded, "loaded");
    } else {
      a.m_state = Ad::State::Failed;
      AdError error{kNoFillMessage};
      trace(a, "failed_to_load", {{"message", error.message}});
      raiseSafely(a.onAdFailedToLoad, "failed_to_load", error);
    }
  });
}

// State and m_showing change before any event is sent, so a second show() in the same tick is
// refused. m_showing also keeps the ad alive if the game drops its handle.
void AdNetwork::beginShow(Ad& ad) {
  ad.m_state = Ad::State::Showing;
  m_showing = ad.shared_from_this();
  m_shownAtTick = nowTick();
  m_closePressed = false;
  trace(ad, "show");
  m_engine.holdGame(true);  // the ad covers the game, which stands still until it has closed
  // Delay 0 means the next time update() collects the queue; when show() is called from a
  // delivered handler, that is a later tick.
  schedule(ad, 0, [this](Ad& a) {
    trace(a, "opening");
    if (a.kind() == AdKind::Interstitial)
      raiseSafely(static_cast<InterstitialAd&>(a).onAdOpening, "opening");
    else
      raiseSafely(static_cast<RewardedAd&>(a).onAdOpening, "opening");
  }, true);
}

// The ad's state is untouched, so a video that is still loading goes on loading. The delivery does
// not keep the ad alive: if the game drops it first, the event is lost.
void AdNetwork::refuseShow(RewardedAd& ad, const std::string& why) {
  trace(ad, "show");
  schedule(ad, 0, [this, why](Ad& a) {
    AdError error{why};
    trace(a, "failed_to_show", {{"message", why}});
    raiseSafely(static_cast<RewardedAd&>(a).onAdFailedToShow, "failed_to_show", error);
  });
}

double AdNetwork::rewardSecondsLeft() const {
  if (!m_showing || m_showing->kind() != AdKind::Rewarded) return 0;
  if (static_cast<const RewardedAd&>(*m_showing).m_earned) return 0;
  // With a 5 second reward time and 2 seconds on screen, 3 remain.
  double elapsed = static_cast<double>(nowTick() - m_shownAtTick) * Engine::kTickSeconds;
  return std::max(0.0, m_rewardSeconds - elapsed);
}

// The locks end inside the loop, so a returned pointer is valid only while somebody else holds
// that banner. Use the list before running code that may drop one.
std::vector<const BannerView*> AdNetwork::visibleBanners() const {
  std::vector<const BannerView*> out;
  for (auto& weak : m_ads)
    if (auto ad = weak.lock())
      if (ad->kind() == AdKind::Banner && static_cast<const BannerView&>(*ad).visible())
        out.push_back(static_cast<const BannerView*>(ad.get()));
  return out;
}

bool AdNetwork::pressClose() {
  if (!m_showing) return false;
  std::shared_ptr<Ad> ad = std::move(m_showing);
  // overlayShown() is false from here on, although the game stays held until the closed event is
  // delivered.
  m_showing.reset();
  m_closePressed = false;
  ad->m_state = Ad::State::Closed;  // at once: a countdown that would end this tick pays nothing
  trace(*ad, "close");
  schedule(*ad, 0, [this](Ad& a) {
    m_engine.holdGame(false);  // before the handlers, which may restart or leave the level
    trace(a, "closed");
    if (a.kind() == AdKind::Interstitial)
      raiseSafely(static_cast<InterstitialAd&>(a).onAdClosed, "closed");
    else
      raiseSafely(static_cast<RewardedAd&>(a).onAdClosed, "closed");
  }, true);
  return true;
}

// The reserved name counts as handled even when no ad is on screen; the result does not say
// whether something closed.
bool AdNetwork::click(const std::string& name) {
  if (name != kCloseButtonName) return false;
  if (!pressClose()) debugLog(std::string(kCloseButtonName) + ": no ad is on screen");
  return true;
}

bool AdNetwork::handlePointer(Vec2 pos, Vec2 screen, bool released) {
  if (m_showing) {
    Rect close = adOverlayLayout(screen).closeButton;
    if (!released) {
      m_closePressed = inside(close, pos);
    } else {
      // Press and release must both land on the button: pressing elsewhere and sliding onto it
      // does not close the ad.
      bool hit = m_closePressed && inside(close, pos);
      m_closePressed = false;
      if (hit) pressClose();
    }
    return true;  // the ad covers the game
  }
  m_closePressed = false;
  for (const BannerView* banner : visibleBanners())
    if (inside(adBannerRect(screen, banner->size(), banner->position()), pos)) return true;
  return false;
}

void AdNetwork::update() {
  if (!m_initCallbacks.empty()) {
    // Moved out first, so that a callback calling initialize() again adds to the emptied list and
    // runs on the next update instead of disturbing this loop.
    auto callbacks = std::move(m_initCallbacks);
    m_initCallbacks.clear();
    m_engine.trace().emit("ad", {{"ad", "client"}, {"ad_event", "initialized"}});
    for (auto& cb : callbacks) {
      try {
        cb();
      } catch (const std::exception& e) {
        debugLog(std::string("ad client initialisation handler failed: ") + e.what());
      }
    }
  }

  // The video on screen pays once its countdown has run out.
  if (m_showing && m_showing->kind() == AdKind::Rewarded) {
    auto& video = static_cast<RewardedAd&>(*m_showing);
    // Shown at tick 100 with a reward time of 250 ticks, the video pays at tick 350. The earned
    // flag is set before the handlers, so it pays once.
    if (!video.m_earned && nowTick() >= m_shownAtTick + ticksFor(m_rewardSeconds)) {
      video.m_earned = true;
      // A handler may press close, which empties m_showing; this reference keeps the video alive
      // while its handlers are still running.
      std::shared_ptr<Ad> keep = m_showing;
      AdReward reward;
      trace(video, "user_earned_reward", {{"type", reward.type}, {"amount", reward.amount}});
      raiseSafely(video.onUserEarnedReward, "user_earned_reward", reward);
    }
  }

  // Deliver what was due when this step began; what handlers schedule now waits for a later tick.
  uint64_t now = nowTick();
  // Due entries leave the queue before any handler runs, because handlers can schedule more and
  // growing m_queue during the walk would invalidate its iterators.
  std::vector<Delivery> due;
  for (auto it = m_queue.begin(); it != m_queue.end();) {
    if (it->dueTick <= now) {
      due.push_back(std::move(*it));
      it = m_queue.erase(it);
    } else {
      ++it;
    }
  }
  // Due tick first, then scheduling order: tick 12 with order 7 runs before tick 13 with order 3.
  std::sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) {
    return a.dueTick != b.dueTick ? a.dueTick < b.dueTick : a.order < b.order;
  });
  // The lock holds the ad through its own delivery, even if a handler drops the last handle. An ad
  // already gone is skipped.
  for (auto& d : due)
    if (auto ad = d.ad.lock())
      if (ad->m_network) d.deliver(*ad);
}
