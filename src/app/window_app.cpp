#include "window_app.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_image.h>  // F12 screenshots; a browser page has its own
#endif

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <ctime>
#ifndef __EMSCRIPTEN__
#include <future>
#endif
#include <iostream>
#include <sstream>
#include <vector>

#include "back_key.h"
#include "asset_paths.h"
#include "frame_digest.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_overlay.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/render/render_scene.h"
#include "platform/render/render_ui.h"
#include "platform/render/render_view.h"
#include "platform/scene_manager.h"
#include "platform/store.h"
#include "platform/template_library.h"
#include "platform/trace.h"

namespace {

/// Longest stretch of real time one frame may catch up (after a stall the game slows instead of
/// running hundreds of ticks at once).
constexpr double kMaxCatchUpSeconds = 0.25;
/// The largest first window, and the room left above it for the title bar.
constexpr int kMaxWindowHeight = 1080;
constexpr int kTitleBarAllowance = 48;
constexpr int kMinWindowHeight = 480;
/// How long a paused game sleeps between looks at its events.
constexpr int kPausedWaitMs = 250;

const char* const kNoDisplayLine =
    "pinfall: no display to open a window on; for a headless run use 'pinfall run SCENE' "
    "(see pinfall --help)";

/// Draws the scene at the render step of the last tick of each turn of the loop, then the ad
/// overlay on top, then shows it; a turn whose picture would be the same as the one shown draws
/// nothing (see FrameDigest).
class WindowRenderBackend : public RenderBackend {
 public:
  WindowRenderBackend(SDL_Renderer* renderer, const std::filesystem::path& artDir)
      : m_renderer(renderer), m_scene(renderer, artDir) {}

  /// The next render step may draw a frame.
  void requestFrame() { m_frameWanted = true; }
  /// The next drawing happens even if the scene looks the same (the window was resized, shown
  /// again or lost its pictures).
  void forceRedraw() { m_lastShown.clear(); }
  /// The renderer lost its textures (a device reset): the kept pictures are drawn again.
  void texturesLost() {
    m_scene.dropPictures();
    forceRedraw();
  }
  /// The next drawn frame is also written to this PNG.
  void requestScreenshot(std::filesystem::path file) {
    m_screenshot = std::move(file);
    forceRedraw();
  }
  long framesShown() const { return m_shown; }

  void render(Engine& engine) override {
    if (!m_frameWanted) return;
    m_frameWanted = false;
    drawIfChanged(engine);
  }

  /// Draws now if the picture changed (a paused game's window shown again).
  void drawIfChanged(Engine& engine) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_next.capture(engine, w, h);
    if (!m_lastShown.empty() && m_next == m_lastShown) return;
    std::swap(m_next, m_lastShown);
    m_scene.draw(engine, w, h);
    drawAdOverlay(m_renderer, engine.ads(), w, h);
    if (!m_screenshot.empty()) {
      saveScreenshot(w, h);
      m_screenshot.clear();
    }
    SDL_RenderPresent(m_renderer);
    ++m_shown;
  }

 private:
  void saveScreenshot(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
#ifdef __EMSCRIPTEN__
    bool ok = false;
    SDL_SetError("no PNG files in a browser");
#else
    bool ok = s && SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                        s->pitch) == 0 &&
              IMG_SavePNG(s, m_screenshot.string().c_str()) == 0;
#endif
    debugLog(ok ? "screenshot: wrote " + m_screenshot.string()
                : "screenshot: cannot write " + m_screenshot.string() + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
  }

  SDL_Renderer* m_renderer;
  SceneRenderer m_scene;
  bool m_frameWanted = false;
  FrameDigest m_lastShown, m_next;
  long m_shown = 0;
  std::filesystem::path m_screenshot;
};

/// The data folder: the one asked for, or SDL's per-user preference folder.
std::filesystem::path dataFolder(const WindowOptions& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  char* pref = SDL_GetPrefPath("Pinfall", "pinfall");
  if (!pref) return {};
  std::filesystem::path p(pref);
  SDL_free(pref);
  return p;
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&t));
  return buf;
}

/// Keeps the picture in the 1:2 reference shape when the window changes shape.
void fitCamera(Vec2 screen) {
  Camera::setScreenSize(screen);
  if (Camera* cam = Camera::main()) cam->viewport = fitViewport(screen);
}

/// The message box of the back key on the menu.
bool askPlayerToQuit(SDL_Window* window) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Play on"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
  };
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window, "Pinfall", "Quit the game?",
                         SDL_arraysize(buttons), buttons, nullptr};
  int chosen = 0;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return true;  // no box to ask with: the key quits
  return chosen == 1;
}

}  // namespace

WindowSize firstWindowSize(int usableWidth, int usableHeight) {
  int height = std::min(kMaxWindowHeight, usableHeight - kTitleBarAllowance);
  height = std::min(height, 2 * usableWidth);
  height = std::max(height, kMinWindowHeight) & ~1;
  return {height / 2, height};
}

bool videoDriverIsFallback(const char* current, const char* requested) {
  if (!current) return false;
  if (std::strcmp(current, "offscreen") != 0 && std::strcmp(current, "dummy") != 0) return false;
  if (!requested) return true;
  // SDL_VIDEODRIVER may list several drivers, separated by commas.
  std::stringstream list(requested);
  for (std::string name; std::getline(list, name, ',');)
    if (SDL_strcasecmp(name.c_str(), current) == 0) return false;
  return true;
}

struct WindowApp::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;
  std::unique_ptr<Engine> engine;
  WindowRenderBackend* backend = nullptr;

  bool unfocused = false, minimized = false, background = false;
  bool askQuit = false;
  bool pointerDown = false, fingerDown = false;
  SDL_FingerID finger = 0;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  double carry = 0;
  bool shownLastTurn = false;
  bool reportedStart = false;
  /// Turns of the loop that ended in a frame, drawn or (the picture unchanged) left as it was.
  long framesDue = 0;
#ifndef __EMSCRIPTEN__
  /// The sound card being opened on a worker: that can take a tenth of a second (the sound server
  /// is looked for), and the menu need not wait for it. It shows silent meanwhile; its music
  /// starts when the device is plugged in.
  std::future<std::unique_ptr<AudioOutput>> pendingOutput;
#endif
  /// Plugs in the sound card once the worker has opened it.
  void plugInOutputWhenReady() {
#ifndef __EMSCRIPTEN__
    if (!pendingOutput.valid() ||
        pendingOutput.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return;
    engine->audio().setOutput(pendingOutput.get());
#endif
  }
  /// Where the start-up went: each phase's name and the time it ended, for --startup-time.
  std::vector<std::pair<const char*, std::chrono::steady_clock::time_point>> startupPhases;
  void phaseDone(const char* name) {
    if (options.reportStartup) startupPhases.emplace_back(name, std::chrono::steady_clock::now());
  }

  ~Impl() {
#ifndef __EMSCRIPTEN__
    if (pendingOutput.valid()) pendingOutput.get();  // the device closes before SDL does
#endif
    if (engine) {
      engine->store().save();
      engine->setRenderBackend(nullptr);
      engine.reset();
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  bool paused() const { return unfocused || minimized || background; }

  /// Applies a change of the paused state: the sound device follows, the clock restarts.
  void setPause(bool& flag, bool on) {
    bool was = paused();
    flag = on;
    if (paused() == was) return;
    engine->audio().pauseOutput(paused());
    engine->trace().emit("window", {{"paused", paused()}});
    last = std::chrono::steady_clock::now();
  }

  Vec2 pixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  /// Window points (mouse coordinates) to renderer pixels.
  Vec2 toPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    Vec2 px = pixels();
    return {x * px.x / std::max(1, ww), y * px.y / std::max(1, wh)};
  }
  Vec2 fingerPixels(const SDL_TouchFingerEvent& f) const {
    Vec2 px = pixels();
    return {f.x * px.x, f.y * px.y};
  }

  void press(Vec2 p) {
    if (engine->ads().handlePointer(p, Camera::screenSize(), false)) return;
    pointerDown = true;
    engine->input().queuePress(p);
  }
  void move(Vec2 p) {
    if (pointerDown) engine->input().queueMove(p);
  }
  void release(Vec2 p) {
    if (engine->ads().handlePointer(p, Camera::screenSize(), true) && !pointerDown) return;
    if (!pointerDown) return;
    pointerDown = false;
    engine->input().queueRelease(p);
  }
};

std::unique_ptr<WindowApp> WindowApp::open(const WindowOptions& options, std::ostream& err, int& status) {
  status = 2;
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  std::string requested = asked ? asked : "";
  if (requested.empty() && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("XDG_RUNTIME_DIR")) {
    // No Wayland session can be reached: leave its driver out, or its attempt to connect prints
    // an error of its own to the terminal.
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
      if (SDL_strcasecmp(SDL_GetVideoDriver(i), "wayland") != 0)
        others += (others.empty() ? "" : ",") + std::string(SDL_GetVideoDriver(i));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
  }
  impl->phaseDone("process start");
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // Nothing is typed in the game, so X's input method needs no table of compose sequences:
  // reading the system's takes it some 10 ms at every start.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    err << "pinfall: cannot open a window (" << SDL_GetError() << "); for a headless run use "
        << "'pinfall run SCENE'\n";
    return nullptr;
  }
  if (videoDriverIsFallback(SDL_GetCurrentVideoDriver(), requested.empty() ? nullptr : requested.c_str())) {
    err << kNoDisplayLine << '\n';
    return nullptr;
  }
  WindowSize size{options.width, options.height};
  if (size.width <= 0 || size.height <= 0) {
    SDL_Rect usable{0, 0, 540, 1080 + kTitleBarAllowance};
    SDL_GetDisplayUsableBounds(0, &usable);
    size = firstWindowSize(usable.w, usable.h);
  }
  impl->window = SDL_CreateWindow("Pinfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                  size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl->window) {
    err << "pinfall: cannot open a window: " << SDL_GetError() << '\n';
    return nullptr;
  }
  impl->phaseDone("display and window");
  SDL_StopTextInput();  // nothing is typed in the game: no input method is needed
  SDL_SetWindowMinimumSize(impl->window, kMinWindowHeight / 4, kMinWindowHeight / 2);
  impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    err << "pinfall: cannot draw in the window: " << SDL_GetError() << '\n';
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(impl->renderer, &info);
  impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  impl->phaseDone("renderer");

  EngineConfig config;
  config.assetsDir = options.assetsDir.empty() ? std::filesystem::path(defaultAssetsDir()) : options.assetsDir;
  config.dataDir = dataFolder(options);
  config.headless = false;
  config.adFill = options.adFill;
  config.keepTrace = options.keepTrace;
  impl->engine = std::make_unique<Engine>(config);
  Engine& engine = *impl->engine;
  engine.trace().logToStderr = true;
  // The first screen does not wait for the sounds: they are made on a worker while it shows.
  engine.audio().synthesizeInBackground(true);
  impl->phaseDone("engine");
  if (options.audioOutput) {
    engine.audio().setOutput(options.audioOutput());
  } else {
#ifdef __EMSCRIPTEN__
    engine.audio().setOutput(makeSdlAudioOutput());
#else
    impl->pendingOutput = std::async(std::launch::async, makeSdlAudioOutput);
#endif
  }
  impl->phaseDone("sound device asked");
  auto backend = std::make_unique<WindowRenderBackend>(impl->renderer, config.assetsDir / "art");
  impl->backend = backend.get();
  engine.setRenderBackend(std::move(backend));
  Camera::setScreenSize(impl->pixels());
  installUiHitTest(engine);
  Impl* raw = impl.get();
  installBackKey(engine, [raw] { raw->askQuit = true; });
  // A rule that throws is logged with its scene, object and behaviour; the game goes on in the
  // menu.
  engine.recoverFromFaultsWith("menu");

  try {
    engine.scenes().loadSceneNow(options.firstScene);
  } catch (const LoadError& e) {
    err << "pinfall: scene '" << options.firstScene << "' is broken:\n" << e.what() << '\n';
    return nullptr;
  }
  impl->phaseDone("menu loaded");
  status = 0;
  impl->last = std::chrono::steady_clock::now();
  impl->carry = Engine::kTickSeconds;  // the first turn of the loop draws the menu at once
  return std::unique_ptr<WindowApp>(new WindowApp(std::move(impl)));
}

WindowApp::WindowApp(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
WindowApp::~WindowApp() = default;

bool WindowApp::paused() const { return m_impl->paused(); }
Engine& WindowApp::engine() { return *m_impl->engine; }
long WindowApp::framesShown() const { return m_impl->backend->framesShown(); }

void WindowApp::handleEvents() {
  Impl& a = *m_impl;
  Engine& engine = *a.engine;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        m_running = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        if (!a.background) engine.store().save();
        a.setPause(a.background, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        a.setPause(a.background, false);
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            fitCamera(a.pixels());
            a.backend->forceRedraw();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            a.backend->forceRedraw();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            a.setPause(a.unfocused, true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            a.setPause(a.unfocused, false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            a.setPause(a.minimized, true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            a.setPause(a.minimized, false);
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        a.backend->texturesLost();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
          a.press(a.toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID)
          a.move(a.toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
          a.release(a.toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        break;
      case SDL_FINGERDOWN:
        if (!a.fingerDown) {  // the first finger is the pointer; others are ignored
          a.fingerDown = true;
          a.finger = ev.tfinger.fingerId;
          a.press(a.fingerPixels(ev.tfinger));
        }
        break;
      case SDL_FINGERMOTION:
        if (a.fingerDown && ev.tfinger.fingerId == a.finger) a.move(a.fingerPixels(ev.tfinger));
        break;
      case SDL_FINGERUP:
        if (a.fingerDown && ev.tfinger.fingerId == a.finger) {
          a.fingerDown = false;
          a.release(a.fingerPixels(ev.tfinger));
        }
        break;
      case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
          engine.input().queueKeyUp(Key::Escape);
        else if (ev.key.keysym.sym == SDLK_SPACE)
          engine.input().queueKeyUp(Key::Space);
        else if (ev.key.keysym.sym == SDLK_F12)
          a.backend->requestScreenshot(engine.config().dataDir / ("screenshot-" + timestamp() + ".png"));
        break;
      default:
        break;
    }
  }
}

bool WindowApp::runOneFrame() {
  auto now = std::chrono::steady_clock::now();
  double elapsed = std::chrono::duration<double>(now - m_impl->last).count();
  m_impl->last = now;
  return runFrame(elapsed);
}

bool WindowApp::runFrame(double seconds) {
  Impl& a = *m_impl;
  handleEvents();
  if (!m_running) return false;
  a.plugInOutputWhenReady();
  long shownBefore = framesShown();
  if (a.paused()) {
    // No ticks; a window shown again while paused gets its picture back.
    a.backend->drawIfChanged(*a.engine);
  } else {
    a.carry += std::min(seconds, kMaxCatchUpSeconds);
    int ticks = static_cast<int>(a.carry / Engine::kTickSeconds);
    a.carry -= ticks * Engine::kTickSeconds;
    if (ticks > 0) ++a.framesDue;
    for (int i = 0; i < ticks; ++i) {
      if (i == ticks - 1) a.backend->requestFrame();
      if (a.options.beforeTick) a.options.beforeTick(*a.engine);
      a.engine->step();
    }
  }
  a.shownLastTurn = framesShown() > shownBefore;
  if (a.options.reportStartup && !a.reportedStart && framesShown() > 0) {
    a.reportedStart = true;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                          a.options.launchedAt).count();
    std::cerr << "pinfall: first frame shown " << static_cast<int>(ms + 0.5) << " ms after launch (";
    a.phaseDone("first frame");
    auto from = a.options.launchedAt;
    for (size_t i = 0; i < a.startupPhases.size(); ++i) {
      auto [name, end] = a.startupPhases[i];
      std::cerr << (i ? ", " : "") << name << ' '
                << static_cast<int>(std::chrono::duration<double, std::milli>(end - from).count() + 0.5);
      from = end;
    }
    std::cerr << " ms)\n";
  }
  if (a.askQuit) {
    a.askQuit = false;
    bool quit = a.options.confirmQuit ? a.options.confirmQuit() : askPlayerToQuit(a.window);
    a.last = std::chrono::steady_clock::now();  // the time spent asking is not played
    if (quit) m_running = false;
  }
  // Frames due, not frames drawn: an idle menu draws once and then keeps its picture.
  if (a.options.quitAfterFrames > 0 && framesShown() > 0 && a.framesDue >= a.options.quitAfterFrames)
    m_running = false;
  return m_running;
}

void WindowApp::waitForNextFrame() {
  Impl& a = *m_impl;
  if (a.paused()) {
    SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
    return;
  }
  // A frame shown with vsync waited for the display already; otherwise sleep until the next tick
  // is due, waking early for an event.
  double wait = Engine::kTickSeconds - a.carry;
  bool shownWithVsync = a.vsync && a.shownLastTurn;
  if (shownWithVsync || wait <= 0.001) return;
  auto asleep = std::chrono::steady_clock::now() - a.last;
  double left = wait - std::chrono::duration<double>(asleep).count();
  if (left > 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000));
}

int runWindowed(const WindowOptions& options) {
  int status = 0;
  std::unique_ptr<WindowApp> app = WindowApp::open(options, std::cerr, status);
  if (!app) return status;
  while (app->runOneFrame()) app->waitForNextFrame();
  return 0;
}
