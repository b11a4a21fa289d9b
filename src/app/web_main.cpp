// The game in a browser page: one frame per browser frame callback, the store in the browser's
// persistent storage, mouse and touch as the one pointer, sound from the first touch or click.
// Built by ./dev web only (see web/web.cmake); the page is web/pinfall.html.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/screen_locate.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_overlay.h"
#include "platform/audio/audio.h"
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

/// The data folder: the page mounts the browser's persistent storage (IndexedDB) here.
constexpr const char* kDataDir = "/data";
/// The game's data, packed into pinfall.data at this path.
constexpr const char* kAssetsDir = "/assets";
/// Longest stretch of real time one frame may catch up (a tab back from the background slows
/// down instead of running hundreds of ticks at once).
constexpr double kMaxCatchUpSeconds = 0.25;

/// Draws the scene and the ad overlay at the last tick of each browser frame.
class PageRenderBackend : public RenderBackend {
 public:
  PageRenderBackend(SDL_Renderer* renderer, const std::filesystem::path& artDir)
      : m_renderer(renderer), m_scene(renderer, artDir) {}

  void requestFrame() { m_frameWanted = true; }
  bool presentedAny() const { return m_presented; }

  void render(Engine& engine) override {
    if (!m_frameWanted) return;
    m_frameWanted = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_scene.draw(engine, w, h);
    drawAdOverlay(m_renderer, engine.ads(), w, h);
    SDL_RenderPresent(m_renderer);
    m_presented = true;
  }

 private:
  SDL_Renderer* m_renderer;
  SceneRenderer m_scene;
  bool m_frameWanted = false;
  bool m_presented = false;
};

struct Page {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Engine> engine;
  PageRenderBackend* backend = nullptr;
  double lastMs = 0;
  double carry = 0;
  bool hidden = false;
  bool pointerDown = false;
  bool fingerDown = false;
  SDL_FingerID finger = 0;
  bool soundStarted = false;
  bool firstFrameReported = false;
  /// The store as the browser's storage last received it.
  std::string persisted;
};

Page page;

/// Renderer pixels (the canvas's backing store, larger than CSS pixels on high-density screens).
Vec2 canvasPixels() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(page.renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

/// Mouse coordinates (CSS pixels of the canvas) to renderer pixels.
Vec2 toPixels(float x, float y) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(page.window, &ww, &wh);
  Vec2 px = canvasPixels();
  return {x * px.x / std::max(1, ww), y * px.y / std::max(1, wh)};
}

void fitCamera() {
  Vec2 screen = canvasPixels();
  Camera::setScreenSize(screen);
  if (Camera* cam = Camera::main()) cam->viewport = fitViewport(screen);
}

/// Browsers let a page make sound only after the player touched it: the mixer opens on the
/// first press, and whatever is playing by then (the menu's music) starts from there.
void startSoundOnce() {
  if (page.soundStarted) return;
  page.soundStarted = true;
  page.engine->audio().setOutput(makeSdlAudioOutput());
}

/// Writes the store when it changed since the browser last received it, then hands the data
/// folder to IndexedDB. A closing tab cannot wait for storage, so every change goes out at the
/// end of the frame that made it, saved by the game or not.
void persistStore() {
  Store& store = page.engine->store();
  std::string now = store.toJson().dump();
  if (now == page.persisted) return;
  if (!store.save()) return;
  page.persisted = now;
  EM_ASM(Module.pinfallPersist(););
}

void press(Vec2 p) {
  startSoundOnce();
  Engine& engine = *page.engine;
  if (engine.ads().handlePointer(p, Camera::screenSize(), false)) return;
  page.pointerDown = true;
  engine.input().queuePress(p);
}

void move(Vec2 p) {
  if (page.pointerDown) page.engine->input().queueMove(p);
}

void release(Vec2 p) {
  Engine& engine = *page.engine;
  if (engine.ads().handlePointer(p, Camera::screenSize(), true) && !page.pointerDown) return;
  if (!page.pointerDown) return;
  page.pointerDown = false;
  engine.input().queueRelease(p);
}

void handle(const SDL_Event& ev) {
  Engine& engine = *page.engine;
  switch (ev.type) {
    case SDL_APP_TERMINATING:  // the tab closes: the storage already has every change
      persistStore();
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
        fitCamera();
      } else if (ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
        page.hidden = true;
        persistStore();
      } else if (ev.window.event == SDL_WINDOWEVENT_SHOWN) {
        page.hidden = false;
        page.lastMs = emscripten_get_now();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
        press(toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which != SDL_TOUCH_MOUSEID)
        move(toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
        release(toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      break;
    case SDL_FINGERDOWN:
      if (!page.fingerDown) {  // the first finger is the pointer; others are ignored
        page.fingerDown = true;
        page.finger = ev.tfinger.fingerId;
        Vec2 px = canvasPixels();
        press({ev.tfinger.x * px.x, ev.tfinger.y * px.y});
      }
      break;
    case SDL_FINGERMOTION:
      if (page.fingerDown && ev.tfinger.fingerId == page.finger) {
        Vec2 px = canvasPixels();
        move({ev.tfinger.x * px.x, ev.tfinger.y * px.y});
      }
      break;
    case SDL_FINGERUP:
      if (page.fingerDown && ev.tfinger.fingerId == page.finger) {
        page.fingerDown = false;
        Vec2 px = canvasPixels();
        release({ev.tfinger.x * px.x, ev.tfinger.y * px.y});
      }
      break;
    case SDL_KEYDOWN:
      startSoundOnce();
      break;
    case SDL_KEYUP:
      if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)
        engine.input().queueKeyUp(Key::Escape);
      else if (ev.key.keysym.sym == SDLK_SPACE)
        engine.input().queueKeyUp(Key::Space);
      break;
    default:
      break;
  }
}

bool startGame() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keys go to the page only while the canvas has focus, so the browser's own keys keep working.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::printf("pinfall: cannot start the video: %s\n", SDL_GetError());
    return false;
  }
  double cssW = 540, cssH = 1080;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  page.window = SDL_CreateWindow("Pinfall", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 static_cast<int>(cssW), static_cast<int>(cssH),
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (page.window) {
    page.renderer = SDL_CreateRenderer(page.window, -1, SDL_RENDERER_ACCELERATED);
    // Without WebGL the software renderer draws the same picture into the canvas.
    if (!page.renderer) page.renderer = SDL_CreateRenderer(page.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!page.renderer) {
    std::printf("pinfall: cannot draw in the page: %s\n", SDL_GetError());
    return false;
  }

  EngineConfig config;
  config.assetsDir = kAssetsDir;
  config.dataDir = kDataDir;
  config.headless = false;
  page.engine = std::make_unique<Engine>(config);
  Engine& engine = *page.engine;
  engine.trace().listener = [](const nlohmann::json& event) {
    std::printf("trace %s\n", event.dump().c_str());
  };
  auto backend = std::make_unique<PageRenderBackend>(page.renderer, config.assetsDir / "art");
  page.backend = backend.get();
  engine.setRenderBackend(std::move(backend));
  Camera::setScreenSize(canvasPixels());
  installUiHitTest(engine);
  page.persisted = engine.store().toJson().dump();
  try {
    engine.scenes().loadSceneNow("menu");
  } catch (const LoadError& e) {
    std::printf("pinfall: the menu is broken:\n%s\n", e.what());
    return false;
  }
  fitCamera();
  page.lastMs = emscripten_get_now();
  return true;
}

void frame() {
  if (!page.engine) {
    // The first frames wait for the browser's storage to reach the data folder.
    if (!EM_ASM_INT(return Module.pinfallStoreReady ? 1 : 0;)) return;
    if (!startGame()) {
      emscripten_cancel_main_loop();
      EM_ASM(Module.pinfallFailed(););
      return;
    }
  }
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle(ev);
  double nowMs = emscripten_get_now();
  double elapsed = (nowMs - page.lastMs) / 1000.0;
  page.lastMs = nowMs;
  if (page.hidden) return;
  page.carry += std::min(elapsed, kMaxCatchUpSeconds);
  int ticks = static_cast<int>(page.carry / Engine::kTickSeconds);
  // A frame a hair early still runs its tick (the time is paid back from the next frame), so the
  // display's 60 frames a second are the game's 60 ticks without a skipped frame now and then.
  if (ticks == 0 && page.carry > Engine::kTickSeconds * 0.75) ticks = 1;
  page.carry -= ticks * Engine::kTickSeconds;
  for (int i = 0; i < ticks; ++i) {
    if (i == ticks - 1) page.backend->requestFrame();
    page.engine->step();
  }
  if (!page.firstFrameReported && page.backend->presentedAny()) {
    page.firstFrameReported = true;
    EM_ASM(Module.pinfallFirstFrame(););
  }
  persistStore();
}

}  // namespace

/// Where a named object shows in the page, in CSS pixels of the canvas ("x,y"), or "" when nothing
/// active has that name. Lets the browser test aim its clicks where a player would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pinfall_locate(const char* name) {
  static std::string answer;
  answer.clear();
  Vec2 px;
  if (!page.engine || !name || !locateOnScreen(*page.engine, name, px)) return answer.c_str();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(page.window, &ww, &wh);
  Vec2 canvas = canvasPixels();
  answer = std::to_string(px.x * static_cast<float>(ww) / std::max(1.0f, canvas.x)) + "," +
           std::to_string(px.y * static_cast<float>(wh) / std::max(1.0f, canvas.y));
  return answer.c_str();
}

int main() {
  // Mount the browser's storage on the data folder and copy it in; the game starts once it is.
  EM_ASM(
      {
        FS.mkdir(UTF8ToString($0));
        FS.mount(IDBFS, {}, UTF8ToString($0));
        FS.syncfs(true, function(err) {
          if (err) console.log('store: browser storage unreadable, starting fresh: ' + err);
          Module.pinfallStoreReady = true;
        });
      },
      kDataDir);
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
