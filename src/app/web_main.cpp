// The game in a browser page: the window's loop turned once per browser frame callback, the store
// in the browser's persistent storage, sound from the first touch or click. Built by ./dev web
// only (see web/web.cmake); the page is web/pinfall.html.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/screen_locate.h"
#include "app/window_app.h"
#include "platform/audio/audio.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/store.h"
#include "platform/trace.h"

namespace {

/// The data folder: the page mounts the browser's persistent storage (IndexedDB) here.
constexpr const char* kDataDir = "/data";
/// The game's data, packed into pinfall.data at this path.
constexpr const char* kAssetsDir = "/assets";

struct Page {
  std::unique_ptr<WindowApp> app;
  bool soundStarted = false;
  bool firstFrameReported = false;
  /// The store as the browser's storage last received it.
  std::string persisted;
};

Page page;

/// Browsers let a page make sound only once the player touched it: the mixer opens on the first
/// press or key, inside the browser's own input handler, and whatever plays by then (the menu's
/// music) starts from there. Until then the game runs silent.
int startSoundOnFirstInput(void*, SDL_Event* ev) {
  if (page.soundStarted || !page.app) return 0;
  if (ev->type != SDL_MOUSEBUTTONDOWN && ev->type != SDL_FINGERDOWN && ev->type != SDL_KEYDOWN) return 0;
  page.soundStarted = true;
  page.app->engine().audio().setOutput(makeSdlAudioOutput());
  return 0;
}

/// Writes the store when it changed since the browser last received it, then hands the data
/// folder to IndexedDB. A closing tab cannot wait for storage, so every change goes out at the
/// end of the frame that made it, whether the game saved it yet or not.
void persistStore() {
  Store& store = page.app->engine().store();
  std::string now = store.toJson().dump();
  if (now == page.persisted) return;
  if (!store.save()) return;
  page.persisted = now;
  EM_ASM(Module.pinfallPersist(););
}

void printTrace(const nlohmann::json& event) { std::printf("trace %s\n", event.dump().c_str()); }

bool openGame() {
  double cssW = 540, cssH = 1080;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keys go to the game only while the canvas has focus, so the browser's own keys keep working.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  WindowOptions options;
  options.assetsDir = kAssetsDir;
  options.dataDir = kDataDir;
  // The canvas fills the page; the game letterboxes its portrait picture inside it.
  options.width = static_cast<int>(cssW);
  options.height = static_cast<int>(cssH);
  options.audioOutput = [] { return std::unique_ptr<AudioOutput>(); };  // silent until a touch
  options.confirmQuit = [] { return false; };  // a page is closed by its tab, not by the game
  options.keepTrace = true;  // what the opening records goes to the console below
  int status = 0;
  page.app = WindowApp::open(options, std::cerr, status);
  if (!page.app) return false;
  Engine& engine = page.app->engine();
  // The trace goes to the console: what the opening already recorded, then each event.
  for (const auto& event : engine.trace().events()) printTrace(event);
  engine.trace().clear();
  engine.trace().listener = printTrace;
  page.persisted = engine.store().toJson().dump();
  SDL_AddEventWatch(startSoundOnFirstInput, nullptr);
  // Leaving the page is no reason to stop: every change is in the storage already, and a page
  // the browser keeps for its back button must still play when it comes back.
  SDL_EventState(SDL_APP_TERMINATING, SDL_IGNORE);
  return true;
}

void frame() {
  if (!page.app) {
    // The first frames wait for the browser's storage to reach the data folder.
    if (!EM_ASM_INT(return Module.pinfallStoreReady ? 1 : 0;)) return;
    if (!openGame()) {
      emscripten_cancel_main_loop();
      EM_ASM(Module.pinfallFailed(););
      return;
    }
  }
  bool goOn = page.app->runOneFrame();
  if (!page.firstFrameReported && page.app->framesShown() > 0) {
    page.firstFrameReported = true;
    EM_ASM(Module.pinfallFirstFrame(););
  }
  persistStore();
  // The console has every event: the page keeps none, however long it plays.
  page.app->engine().trace().clear();
  if (!goOn) {
    emscripten_cancel_main_loop();
    page.app.reset();
  }
}

}  // namespace

/// Where a named object shows in the page, in CSS pixels of the canvas ("x,y"), or "" when nothing
/// active has that name. Lets the browser test aim its clicks where a player would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pinfall_locate(const char* name) {
  static std::string answer;
  answer.clear();
  Vec2 px;
  if (!page.app || !name || !locateOnScreen(page.app->engine(), name, px)) return answer.c_str();
  double cssW = 1, cssH = 1;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  Vec2 screen = Camera::screenSize();
  answer = std::to_string(px.x * cssW / std::max(1.0f, screen.x)) + "," +
           std::to_string(px.y * cssH / std::max(1.0f, screen.y));
  return answer.c_str();
}

int main() {
  // Mount the browser's storage on the data folder and copy it in; the game opens once it is.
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
