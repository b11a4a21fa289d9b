// The ad network client: banner views, interstitials and rewarded videos.
//
// This is our own offline network. It serves test ads after a settable delay (or fails every load),
// shows interstitials and rewarded videos as full-screen overlays with a close button, and counts a
// rewarded video down before it pays. Nothing here talks to a real ad service.
//
// Ordering rules (read these before using it):
//  - Calls (load, show, hide, destroy, close) never run a handler themselves. Every event is
//    delivered by AdNetwork::update(), which the engine calls once per tick right after the timed
//    sequences step; handlers therefore run on the tick, on the engine's thread, in the order the
//    events became due (creation order of the ads for events due on the same tick).
//  - Every call and every event is a trace event "ad": {"event": "ad", "ad": "banner|interstitial|
//    rewarded|client", "ad_event": "create|load|loaded|failed_to_load|show|hide|destroy|opening|
//    failed_to_show|user_earned_reward|close|closed|...", "unit": ..., "id": ...}.
//  - An ad object is a shared handle. Drop every handle and the ad is gone: its pending load is
//    forgotten and no event of it is delivered, except that an ad on screen is kept by the network
//    until it is closed, so its "closed" event always arrives.
//  - A handler added with an owner (a behaviour) is skipped once that owner has been removed; one
//    added without an owner lives as long as the ad. Handlers may drop the ad, request new ads or
//    add handlers while they run.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ref.h"
#include "platform/vec.h"

class Engine;
class AdNetwork;

enum class AdKind { Banner, Interstitial, Rewarded };
const char* adKindName(AdKind kind);

/// What one ad request asks for. Test devices get test ads; the emulator has its own constant.
struct AdRequest {
  /// The client's name for "any emulator", to be listed as a test device.
  static constexpr const char* kSimulator = "SIMULATOR";
  std::vector<std::string> testDevices;
  AdRequest& addTestDevice(const std::string& deviceId) {
    testDevices.push_back(deviceId);
    return *this;
  }
};

/// Why a load failed.
struct AdError {
  std::string message;
};

/// What a rewarded video pays, as the network reports it. The game decides its own reward.
struct AdReward {
  std::string type = "reward";
  double amount = 1;
};

/// The client's banner sizes, in density-independent points.
enum class AdSize { Banner /* 320 × 50, the standard size */, LargeBanner /* 320 × 100 */ };
enum class AdPosition { Bottom, Top };

/// A list of handlers for one event of one ad.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  /// A handler for the life of the ad.
  void add(Handler handler) { m_handlers.push_back({std::move(handler), {}, false}); }
  /// A handler that is skipped (and dropped) once `owner` has been removed.
  void add(const Trackable& owner, Handler handler) {
    m_handlers.push_back({std::move(handler), owner.lifeToken(), true});
  }
  void clear() { m_handlers.clear(); }
  size_t size() const { return m_handlers.size(); }

  /// Runs every live handler (the network calls this from update()).
  void raise(Args... args) {
    auto handlers = m_handlers;  // handlers may add handlers or drop the ad while they run
    for (auto& h : handlers)
      if (!h.owned || !h.owner.expired()) h.fn(args...);
    std::erase_if(m_handlers, [](const Entry& h) { return h.owned && h.owner.expired(); });
  }

 private:
  struct Entry {
    Handler fn;
    std::weak_ptr<char> owner;
    bool owned;
  };
  std::vector<Entry> m_handlers;
};

/// What every ad has in common: its unit, its life cycle and its load events.
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  enum class State {
    Created,    ///< made, never loaded
    Loading,    ///< a request is out; loaded or failed-to-load follows after the delay
    Loaded,     ///< ready to show
    Failed,     ///< the last load failed; load() may be called again
    Showing,    ///< on screen (interstitial, rewarded)
    Closed,     ///< shown and closed; an interstitial or video is shown once
    Destroyed,  ///< destroy() was called, or the network is gone
  };

  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  AdKind kind() const { return m_kind; }
  const std::string& adUnitId() const { return m_unit; }
  /// Serial number of this ad within its network (1, 2, ...), shown in the trace.
  int id() const { return m_id; }
  State state() const { return m_state; }
  bool isLoaded() const { return m_state == State::Loaded; }
  /// The test devices the last request named.
  const AdRequest& lastRequest() const { return m_request; }

  /// Sends an ad request. Loaded or failed-to-load arrives on a later tick. A load while one is
  /// out, while showing, or after showing or destroying is ignored (and traced as such).
  void load(const AdRequest& request);

  AdEvent<> onAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;

 protected:
  Ad(AdNetwork& network, AdKind kind, std::string unit, int id);
  friend class AdNetwork;
  AdNetwork* m_network;  ///< null once the network is gone: every call does nothing then
  AdKind m_kind;
  std::string m_unit;
  int m_id;
  State m_state = State::Created;
  /// Counts requests, so that a delivery meant for an older request is dropped.
  int m_loadSerial = 0;
  AdRequest m_request;
};

/// A banner at the edge of the screen. Once loaded it is on screen unless hidden.
class BannerView : public Ad {
 public:
  AdSize size() const { return m_size; }
  AdPosition position() const { return m_position; }
  /// Shows the banner (once it has loaded). Banners start shown.
  void show();
  void hide();
  /// Removes the banner for good; a pending load is dropped. Every later call does nothing.
  void destroy();
  bool hidden() const { return m_hidden; }
  /// Loaded, not hidden, not destroyed: drawn at its edge.
  bool visible() const { return m_state == State::Loaded && !m_hidden; }

 private:
  friend class AdNetwork;
  BannerView(AdNetwork& network, std::string unit, int id, AdSize size, AdPosition position)
      : Ad(network, AdKind::Banner, std::move(unit), id), m_size(size), m_position(position) {}
  AdSize m_size;
  AdPosition m_position;
  bool m_hidden = false;
};

/// A full-screen ad shown between screens.
class InterstitialAd : public Ad {
 public:
  /// Shows it when loaded; otherwise the call is ignored (and traced). Opening follows on the tick.
  void show();
  void destroy();

  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;

 private:
  friend class AdNetwork;
  InterstitialAd(AdNetwork& network, std::string unit, int id)
      : Ad(network, AdKind::Interstitial, std::move(unit), id) {}
};

/// A video that pays a reward when watched to the end of its countdown.
class RewardedAd : public Ad {
 public:
  /// Shows it when loaded: opening follows on the tick, and user-earned-reward once the countdown
  /// has run out. When it is not loaded (or another ad is on screen) failed-to-show follows instead.
  void show();

  AdEvent<> onAdOpening;
  AdEvent<const AdError&> onAdFailedToShow;
  AdEvent<const AdReward&> onUserEarnedReward;
  AdEvent<> onAdClosed;

 private:
  friend class AdNetwork;
  RewardedAd(AdNetwork& network, std::string unit, int id)
      : Ad(network, AdKind::Rewarded, std::move(unit), id) {}
  bool m_earned = false;
};

/// Where the overlay's parts lie on a screen of a given size, in pixels (origin top left).
struct AdOverlayLayout {
  Rect card;         ///< the full-screen card
  Rect closeButton;  ///< the close button, top right of the card
  Rect banner;       ///< where a bottom banner is drawn (a top banner mirrors it)
};
AdOverlayLayout adOverlayLayout(Vec2 screenSize);
/// The screen rectangle of a banner of this size and position.
Rect adBannerRect(Vec2 screenSize, AdSize size, AdPosition position);

/// The ad network client of one engine.
class AdNetwork {
 public:
  /// The reserved button name an action script clicks to press the overlay's close button.
  static constexpr const char* kCloseButtonName = "ad_close";
  /// Load delay used unless set otherwise, seconds.
  static constexpr double kDefaultLoadSeconds = 1.0;
  /// How long a rewarded video runs before it pays, seconds.
  static constexpr double kDefaultRewardSeconds = 5.0;

  /// `fill`: "fill" serves every request, "none" fails every load (see isValidFill). Throws
  /// std::invalid_argument for any other value.
  AdNetwork(Engine& engine, const std::string& fill);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  static bool isValidFill(const std::string& fill);

  // -- settings -------------------------------------------------------------------------------
  bool fills() const { return m_fills; }
  /// Changes the fill for requests sent from now on.
  void setFills(bool fills) { m_fills = fills; }
  double loadSeconds() const { return m_loadSeconds; }
  void setLoadSeconds(double seconds);
  double rewardSeconds() const { return m_rewardSeconds; }
  void setRewardSeconds(double seconds);

  // -- the client -----------------------------------------------------------------------------
  /// Starts the client. `onComplete` runs on the next tick (only once per call). Ads may be
  /// created and loaded before or without it.
  void initialize(std::function<void()> onComplete = {});
  bool initialized() const { return m_initialized; }

  std::shared_ptr<BannerView> createBanner(const std::string& adUnitId,
                                           AdSize size = AdSize::Banner,
                                           AdPosition position = AdPosition::Bottom);
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId);
  std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId);

  /// Delivers every event that is due. The engine calls it once per tick, after the sequences.
  void update();

  // -- the overlay ----------------------------------------------------------------------------
  /// The interstitial or video on screen, or null.
  const Ad* showing() const { return m_showing.get(); }
  /// True while a full-screen ad covers the game (the game should take no presses then).
  bool overlayShown() const { return m_showing != nullptr; }
  /// Seconds until the video on screen pays; 0 once it has paid or for an interstitial.
  double rewardSecondsLeft() const;
  /// The banners currently on screen (loaded, shown, not destroyed), oldest first.
  std::vector<const BannerView*> visibleBanners() const;

  /// Presses the overlay's close button. Returns false when no full-screen ad is shown.
  bool pressClose();
  /// An action script's click by name: handles the reserved names (kCloseButtonName) and returns
  /// true for them; false for every other name (a game button).
  bool click(const std::string& name);
  /// A pointer event in the window, pixels from the top left. Returns true when an ad took it
  /// (a full-screen ad takes every press; a banner takes presses on itself). A release inside
  /// the close button closes the ad on screen.
  bool handlePointer(Vec2 screenPos, Vec2 screenSize, bool released);

 private:
  friend class Ad;
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedAd;

  struct Delivery {
    uint64_t dueTick;
    uint64_t order;
    std::weak_ptr<Ad> ad;
    /// Set for events that must arrive even when the game has dropped the ad (opening, closed).
    std::shared_ptr<Ad> keep;
    std::function<void(Ad&)> deliver;
  };

  uint64_t nowTick() const;
  uint64_t ticksFor(double seconds) const;
  void schedule(Ad& ad, uint64_t delayTicks, std::function<void(Ad&)> deliver,
                bool keepAlive = false);
  void requestLoad(Ad& ad, const AdRequest& request);
  void beginShow(Ad& ad);
  void refuseShow(RewardedAd& ad, const std::string& why);
  /// A trace event "ad" for this ad, with extra fields.
  void trace(const Ad& ad, const std::string& event,
             nlohmann::json extra = nlohmann::json::object());
  template <class T>
  std::shared_ptr<T> track(std::shared_ptr<T> ad);

  Engine& m_engine;
  bool m_fills = true;
  double m_loadSeconds = kDefaultLoadSeconds;
  double m_rewardSeconds = kDefaultRewardSeconds;
  bool m_initialized = false;
  int m_nextId = 0;
  uint64_t m_nextOrder = 0;
  std::vector<std::weak_ptr<Ad>> m_ads;
  std::vector<Delivery> m_queue;
  std::vector<std::function<void()>> m_initCallbacks;
  /// The full-screen ad on screen (kept alive until closed) and when it opened.
  std::shared_ptr<Ad> m_showing;
  uint64_t m_shownAtTick = 0;
  /// The close button was pressed in the window and not yet released.
  bool m_closePressed = false;
};
