#include "window_app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <ctime>
#include <iostream>

#include "command_line.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_overlay.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render/render_components.h"
#include "platform/render/render_scene.h"
#include "platform/render/render_ui.h"
#include "platform/render/render_view.h"
#include "platform/scene_manager.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/store.h"
#include "platform/template_library.h"
#include "platform/trace.h"

namespace {

/// Longest stretch of real time one frame may catch up (after a stall the game slows instead of
/// running hundreds of ticks at once).
constexpr double kMaxCatchUpSeconds = 0.25;

/// Draws the scene at the render step of the last tick of each displayed frame, then the ad
/// overlay on top, then shows it.
class WindowRenderBackend : public RenderBackend {
 public:
  WindowRenderBackend(SDL_Renderer* renderer, const std::filesystem::path& artDir)
      : m_renderer(renderer), m_scene(renderer, artDir) {}

  /// The next render step draws and presents a frame.
  void requestFrame() { m_frameWanted = true; }
  /// The renderer lost its textures (a device reset): the kept pictures are drawn again.
  void texturesLost() { m_scene.dropPictures(); }
  /// The next drawn frame is also written to this PNG.
  void requestScreenshot(std::filesystem::path file) { m_screenshot = std::move(file); }

  void render(Engine& engine) override {
    if (!m_frameWanted) return;
    m_frameWanted = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_scene.draw(engine, w, h);
    drawAdOverlay(m_renderer, engine.ads(), w, h);
    if (!m_screenshot.empty()) {
      saveScreenshot(w, h);
      m_screenshot.clear();
    }
    SDL_RenderPresent(m_renderer);
  }

 private:
  void saveScreenshot(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                        s->pitch) == 0 &&
              IMG_SavePNG(s, m_screenshot.string().c_str()) == 0;
    debugLog(ok ? "screenshot: wrote " + m_screenshot.string()
                : "screenshot: cannot write " + m_screenshot.string() + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
  }

  SDL_Renderer* m_renderer;
  SceneRenderer m_scene;
  bool m_frameWanted = false;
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

/// The window: its renderer's pixels may be more than the window's points (high-DPI screens).
struct Surface {
  SDL_Window* window;
  SDL_Renderer* renderer;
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
};

/// Keeps the picture in the 1:2 reference shape when the window changes shape.
void fitCamera(Vec2 screen) {
  Camera::setScreenSize(screen);
  if (Camera* cam = Camera::main()) cam->viewport = fitViewport(screen);
}

}  // namespace

int runWindowed(const WindowOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::cerr << "pinfall: cannot open a window: " << SDL_GetError() << '\n';
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_Window* window = SDL_CreateWindow("Pinfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::cerr << "pinfall: cannot open a window: " << SDL_GetError() << '\n';
    SDL_Quit();
    return 2;
  }
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::cerr << "pinfall: cannot draw in the window: " << SDL_GetError() << '\n';
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 2;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  Surface surface{window, renderer};

  EngineConfig config;
  config.assetsDir = options.assetsDir.empty() ? std::filesystem::path(defaultAssetsDir()) : options.assetsDir;
  config.dataDir = dataFolder(options);
  config.headless = false;
  config.adFill = options.adFill;
  int status = 0;
  {
    Engine engine(config);
    engine.trace().logToStderr = true;
    engine.audio().setOutput(makeSdlAudioOutput());
    auto backendOwned = std::make_unique<WindowRenderBackend>(renderer, config.assetsDir / "art");
    WindowRenderBackend* backend = backendOwned.get();
    engine.setRenderBackend(std::move(backendOwned));
    Camera::setScreenSize(surface.pixels());
    installUiHitTest(engine);
    // A rule that throws is logged with its scene, object and behaviour; the game goes on in
    // the menu.
    engine.recoverFromFaultsWith("menu");

    try {
      engine.scenes().loadSceneNow(options.firstScene);
    } catch (const LoadError& e) {
      std::cerr << "pinfall: scene '" << options.firstScene << "' is broken:\n" << e.what() << '\n';
      status = 2;
    }

    bool running = status == 0, background = false, pointerDown = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    auto last = std::chrono::steady_clock::now();
    double carry = 0;
    auto press = [&](Vec2 p) {
      if (engine.ads().handlePointer(p, Camera::screenSize(), false)) return;
      pointerDown = true;
      engine.input().queuePress(p);
    };
    auto move = [&](Vec2 p) {
      if (pointerDown) engine.input().queueMove(p);
    };
    auto release = [&](Vec2 p) {
      if (engine.ads().handlePointer(p, Camera::screenSize(), true) && !pointerDown) return;
      if (!pointerDown) return;
      pointerDown = false;
      engine.input().queueRelease(p);
    };

    while (running) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
          case SDL_QUIT:
          case SDL_APP_TERMINATING:
            running = false;
            break;
          case SDL_APP_WILLENTERBACKGROUND:
          case SDL_APP_DIDENTERBACKGROUND:
            if (!background) engine.store().save();
            background = true;
            break;
          case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            last = std::chrono::steady_clock::now();
            break;
          case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              fitCamera(surface.pixels());
            } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
              background = true;
            } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) {
              background = false;
              last = std::chrono::steady_clock::now();
            }
            break;
          case SDL_RENDER_TARGETS_RESET:
          case SDL_RENDER_DEVICE_RESET:
            backend->texturesLost();
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
              press(surface.toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
            break;
          case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID)
              move(surface.toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
            break;
          case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
              release(surface.toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
            break;
          case SDL_FINGERDOWN:
            if (!fingerDown) {  // the first finger is the pointer; others are ignored
              fingerDown = true;
              finger = ev.tfinger.fingerId;
              Vec2 px = surface.pixels();
              press({ev.tfinger.x * px.x, ev.tfinger.y * px.y});
            }
            break;
          case SDL_FINGERMOTION:
            if (fingerDown && ev.tfinger.fingerId == finger) {
              Vec2 px = surface.pixels();
              move({ev.tfinger.x * px.x, ev.tfinger.y * px.y});
            }
            break;
          case SDL_FINGERUP:
            if (fingerDown && ev.tfinger.fingerId == finger) {
              fingerDown = false;
              Vec2 px = surface.pixels();
              release({ev.tfinger.x * px.x, ev.tfinger.y * px.y});
            }
            break;
          case SDL_KEYUP:
            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
              engine.input().queueKeyUp(Key::Escape);
            else if (ev.key.keysym.sym == SDLK_SPACE)
              engine.input().queueKeyUp(Key::Space);
            else if (ev.key.keysym.sym == SDLK_F12)
              backend->requestScreenshot(config.dataDir / ("screenshot-" + timestamp() + ".png"));
            break;
          default:
            break;
        }
      }
      if (!running) break;
      auto now = std::chrono::steady_clock::now();
      double elapsed = std::chrono::duration<double>(now - last).count();
      last = now;
      if (background) {
        SDL_Delay(50);  // paused: no ticks, no frames
        continue;
      }
      carry += std::min(elapsed, kMaxCatchUpSeconds);
      int ticks = static_cast<int>(carry / Engine::kTickSeconds);
      carry -= ticks * Engine::kTickSeconds;
      for (int i = 0; i < ticks; ++i) {
        if (i == ticks - 1) backend->requestFrame();
        engine.step();
      }
      // With vsync the present waits for the display; without it, sleep until the next tick.
      if (ticks == 0 || !vsync) {
        double wait = Engine::kTickSeconds - carry;
        if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000) - 1);
      }
    }
    engine.store().save();
    engine.setRenderBackend(nullptr);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
