// The game in a window: SDL2 video, the same fixed ticks as headless, paced to the display.
//
// WindowApp is one open window with its game; runOneFrame() is one turn of the loop (events, the
// ticks that real time has made due, and a drawing when the picture changed), so a desktop loop
// and a browser's frame callback drive the same code:
//
//   auto app = WindowApp::open(options, std::cerr, status);
//   while (app && app->runOneFrame()) app->waitForNextFrame();
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

class AudioOutput;
class Engine;

struct WindowOptions {
  /// The game's data (scenes/, templates/, art/, sound/); empty: found as defaultAssetsDir() does.
  std::filesystem::path assetsDir;
  /// Where the persistent store lives; empty: SDL's per-user preference folder.
  std::filesystem::path dataDir;
  /// The scene the game opens with.
  std::string firstScene = "menu";
  /// The offline ad network's fill ("fill" or "none").
  std::string adFill = "fill";
  /// Window size in points; 0: the largest 1:2 window the usable display holds, at most 540 × 1080.
  int width = 0;
  int height = 0;
  /// Quit after this many frames (start-up timing, tests), counting those an unchanged picture
  /// left undrawn, once at least one was shown; 0: play until closed.
  int quitAfterFrames = 0;
  /// When set, the time from `launchedAt` to the first frame shown goes to stderr.
  bool reportStartup = false;
  std::chrono::steady_clock::time_point launchedAt = std::chrono::steady_clock::now();
  /// Asks the player whether to quit (the back key on the menu); true quits. Empty: a message box.
  std::function<bool()> confirmQuit;
  /// The sound device; empty: SDL2_mixer's default device (tests plug in their own).
  std::function<std::unique_ptr<AudioOutput>()> audioOutput;
  /// Keep every trace event for reading back (tests); the window keeps none by default, so a long
  /// session does not grow with them.
  bool keepTrace = false;
  /// Called before every tick (a replay feeds its script's input here).
  std::function<void(Engine&)> beforeTick;
};

/// The size of the first window on a display whose usable area (without panels and docks) is
/// `usableWidth` × `usableHeight` points: portrait 1:2, at most 540 × 1080, leaving room for the
/// window's title bar.
struct WindowSize {
  int width, height;
};
WindowSize firstWindowSize(int usableWidth, int usableHeight);

/// True when SDL settled on a video driver that shows nothing (offscreen, dummy) although no one
/// asked for it through SDL_VIDEODRIVER: there is no display to play on.
bool videoDriverIsFallback(const char* currentDriver, const char* requestedDrivers);

class WindowApp {
 public:
  /// Opens the window and the first scene. Null after a one-line message on `err` (no display,
  /// no window, a broken first scene), with the exit status in `status`.
  static std::unique_ptr<WindowApp> open(const WindowOptions& options, std::ostream& err, int& status);
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  /// One turn of the loop by the real time passed since the last: returns false once the game
  /// should end (the window closed, the player chose to quit).
  bool runOneFrame();
  /// The same with `seconds` of time passed (tests drive the loop by this).
  bool runFrame(double seconds);
  /// Sleeps until the next tick is due or an event arrives (desktop; a browser paces itself).
  void waitForNextFrame();

  /// Focus lost, minimised or in the background: no ticks, the sound device held.
  bool paused() const;
  Engine& engine();
  /// Frames drawn and shown so far (a still scene shows no new ones).
  long framesShown() const;
  /// Ends the loop at the next turn.
  void requestQuit() { m_running = false; }

 private:
  struct Impl;
  explicit WindowApp(std::unique_ptr<Impl> impl);
  void handleEvents();
  std::unique_ptr<Impl> m_impl;
  bool m_running = true;
};

/// Opens the window and plays until it is closed. Mouse and touch are the one pointer; Escape (or
/// a phone's back key) is the back key (see back_key.h); F12 writes a screenshot into the data
/// folder. The store is saved when the app quits or goes to the background. Returns the exit
/// status: 0, or 2 after a one-line message (no display, no window, a broken scene).
int runWindowed(const WindowOptions& options);
