// The window: first size, no display, the back key, pausing on focus loss and minimising, and a
// still scene costing no drawing. The loop runs for real on SDL's offscreen video driver (asked
// for, so it is not mistaken for a missing display), driven turn by turn with synthetic events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/window_app.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "test_support.h"
#include "test_support.h"

namespace {

// -- pure parts --------------------------------------------------------------------------------

struct SizeCase {
  int usableW, usableH, width, height;
};

TEST(WindowSizeTest, FirstWindowIsTheLargestPortraitThatFits) {
  const SizeCase cases[] = {
      {2560, 1400, 540, 1080},  // a big screen: the full size
      {1920, 1050, 501, 1002},  // 1080p with a panel: shorter, title bar kept on screen
      {1366, 728, 340, 680},
      {400, 1400, 400, 800},    // a narrow display: the width decides
      {320, 400, 240, 480},     // never smaller than a usable minimum
  };
  for (const SizeCase& c : cases) {
    WindowSize s = firstWindowSize(c.usableW, c.usableH);
    EXPECT_EQ(s.width, c.width) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(s.height, c.height) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(s.height, 2 * s.width);
  }
}

TEST(WindowSizeTest, OffscreenOrDummyDriverMeansNoDisplayUnlessAskedFor) {
  struct Case {
    const char* current;
    const char* requested;
    bool fallback;
  };
  const Case cases[] = {
      {"x11", nullptr, false},          {"wayland", nullptr, false},
      {"offscreen", nullptr, true},     {"dummy", nullptr, true},
      {"offscreen", "offscreen", false}, {"offscreen", "x11,offscreen", false},
      {"dummy", "DUMMY", false},        {"offscreen", "x11", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(videoDriverIsFallback(c.current, c.requested), c.fallback)
        << c.current << " / " << (c.requested ? c.requested : "(none)");
}

// -- no display ----------------------------------------------------------------------------------

const EnvChanges kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};

void expectNoDisplayLine(const ProcessResult& r) {
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("pinfall run SCENE"), std::string::npos) << r.err;
}

TEST(NoDisplayTest, TheGameSaysSoInOneLineAndExitsTwo) {
  expectNoDisplayLine(runProgram({PINFALL_BINARY}, kNoDisplay));
}

TEST(NoDisplayTest, DevPlaySaysSoToo) {
  // ./dev play builds and starts the game; pointed at this build, the build is already done.
  auto env = kNoDisplay;
  env.push_back({"PINFALL_DEV_BUILD_DIR", std::filesystem::path(PINFALL_BINARY).parent_path().string()});
  ProcessResult r = runProgram({"/bin/bash", std::string(PINFALL_SOURCE_DIR) + "/dev", "play"}, env);
  expectNoDisplayLine(r);
}

// -- the loop --------------------------------------------------------------------------------------

/// A sound device that only records whether it is held.
class RecordingOutput : public AudioOutput {
 public:
  explicit RecordingOutput(bool* paused) : m_paused(paused) {}
  void play(const AudioSource&) override {}
  void pause(const AudioSource&) override {}
  void unPause(const AudioSource&) override {}
  void stop(const AudioSource&) override {}
  void setVolume(const AudioSource&) override {}
  void playOneShot(const AudioSource&, const AudioClip&, float) override {}
  void holdAll(bool) override {}
  void pauseDevice(bool paused) override { *m_paused = paused; }

 private:
  bool* m_paused;
};

class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Software drawing, and no GL driver loaded: one unloaded at exit looks like a leak.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_OPENGL_LIBRARY", "/nonexistent", 1);
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent", 1);
    TypeRegistry::resetStatics();
  }
  void TearDown() override { app.reset(); }

  /// Opens the window on `scene`; `realSoundCard` leaves the sound to SDL's device (opened on a
  /// worker), otherwise a recording stand-in is plugged in at once.
  void open(const std::string& scene, bool realSoundCard = false, int quitAfterFrames = 0) {
    WindowOptions o;
    o.quitAfterFrames = quitAfterFrames;
    o.assetsDir = PINFALL_ASSETS_DIR;
    o.dataDir = data.path();
    o.firstScene = scene;
    o.keepTrace = true;  // the tests read the back key's events
    o.width = 270;
    o.height = 540;
    o.confirmQuit = [this] {
      ++quitQuestions;
      return answerQuit;
    };
    if (!realSoundCard) o.audioOutput = [this] { return std::make_unique<RecordingOutput>(&devicePaused); };
    int status = -1;
    std::ostringstream err;
    app = WindowApp::open(o, err, status);
    ASSERT_TRUE(app) << err.str();
    ASSERT_EQ(status, 0);
  }
  /// Turns of the loop, one tick each; false once the loop wants to end.
  bool turns(int n) {
    for (int i = 0; i < n; ++i)
      if (!app->runFrame(Engine::kTickSeconds)) return false;
    return true;
  }
  void push(const SDL_Event& ev) {
    SDL_Event copy = ev;
    SDL_PushEvent(&copy);
  }
  void windowEvent(SDL_WindowEventID what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    push(ev);
  }
  void escape() {
    SDL_Event ev{};
    ev.type = SDL_KEYUP;
    ev.key.keysym.sym = SDLK_ESCAPE;
    push(ev);
  }
  std::vector<std::string> backButtons() {
    std::vector<std::string> out;
    for (auto& e : app->engine().trace().eventsOf("back")) out.push_back(e.value("button", ""));
    return out;
  }
  bool active(const std::string& name) {
    SceneObject* o = app->engine().scene().find(name);
    return o && o->activeInHierarchy();
  }

  TempDir data;
  std::unique_ptr<WindowApp> app;
  bool devicePaused = false;
  int quitQuestions = 0;
  bool answerQuit = false;
};

TEST_F(WindowLoopTest, AStillMenuIsDrawnOnceAndAgainOnlyWhenSomethingChanges) {
  open("menu");
  ASSERT_TRUE(turns(120));  // the menu settles
  long settled = app->framesShown();
  EXPECT_GT(settled, 0);
  ASSERT_TRUE(turns(60));
  EXPECT_EQ(app->framesShown(), settled) << "a menu where nothing moves was drawn again";

  app->engine().input().queueClick("setting_button");
  ASSERT_TRUE(turns(2));
  EXPECT_GT(app->framesShown(), settled) << "opening the settings did not redraw";

  // A resized window gets a new picture even if nothing in the scene changed.
  ASSERT_TRUE(turns(120));
  long before = app->framesShown();
  windowEvent(SDL_WINDOWEVENT_EXPOSED);
  ASSERT_TRUE(turns(1));
  EXPECT_EQ(app->framesShown(), before + 1);
}

TEST_F(WindowLoopTest, TheMenuShowsAtTheFirstTurnAndTheSoundCardJoinsOnceOpen) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  open("menu", true);
  ASSERT_TRUE(app->runFrame(0));
  EXPECT_EQ(app->framesShown(), 1) << "the first picture waited for a tick of real time";
  for (int i = 0; i < 500 && !app->engine().audio().output(); ++i) {
    ASSERT_TRUE(turns(1));
    SDL_Delay(2);
  }
  EXPECT_TRUE(app->engine().audio().output()) << "the sound card opened on the worker never joined";
}

TEST_F(WindowLoopTest, QuittingAfterSomeFramesCountsThoseAStillPictureLeftUndrawn) {
  open("menu", false, 90);
  int turnsRun = 0;
  while (turnsRun < 200 && app->runFrame(Engine::kTickSeconds)) ++turnsRun;
  EXPECT_EQ(turnsRun, 89) << "the 90th frame ends the loop, drawn or not";
  EXPECT_LT(app->framesShown(), 90) << "the still menu was drawn at every turn";
}

TEST_F(WindowLoopTest, EscapeOnTheMenuClosesTheOpenPanelThenAsksToQuit) {
  open("menu");
  ASSERT_TRUE(turns(30));
  app->engine().input().queueClick("setting_button");
  ASSERT_TRUE(turns(60));
  ASSERT_TRUE(active("setting_panel"));

  escape();
  ASSERT_TRUE(turns(90));
  EXPECT_EQ(backButtons(), std::vector<std::string>{"close_setting"});
  EXPECT_FALSE(active("setting_panel"));
  EXPECT_EQ(quitQuestions, 0);

  escape();  // nothing open: asked, and the player plays on
  ASSERT_TRUE(turns(2));
  EXPECT_EQ(quitQuestions, 1);
  EXPECT_EQ(app->engine().scenes().activeSceneName(), "menu");

  answerQuit = true;
  escape();
  EXPECT_FALSE(turns(2)) << "choosing to quit did not end the loop";
  EXPECT_EQ(quitQuestions, 2);
}

TEST_F(WindowLoopTest, EscapeInALevelTakesTheToolbarsWayHome) {
  open("level_1");
  ASSERT_TRUE(turns(60));
  escape();
  ASSERT_TRUE(turns(4 * Engine::kTicksPerSecond));
  EXPECT_EQ(backButtons(), std::vector<std::string>{"home_button"});
  EXPECT_EQ(app->engine().scenes().activeSceneName(), "menu");
  EXPECT_EQ(quitQuestions, 0);
}

TEST_F(WindowLoopTest, FocusLossAndMinimisingPauseTheGameAndTheSound) {
  open("level_1");
  ASSERT_TRUE(turns(30));
  const SDL_WindowEventID pausers[][2] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
  };
  for (auto& [pause, resume] : pausers) {
    windowEvent(pause);
    ASSERT_TRUE(turns(1));
    uint64_t tick = app->engine().tickIndex();
    ASSERT_TRUE(turns(30));
    EXPECT_TRUE(app->paused());
    EXPECT_TRUE(devicePaused);
    EXPECT_EQ(app->engine().tickIndex(), tick) << "the game ticked while paused";

    windowEvent(resume);
    ASSERT_TRUE(turns(30));
    EXPECT_FALSE(app->paused());
    EXPECT_FALSE(devicePaused);
    EXPECT_EQ(app->engine().tickIndex(), tick + 30);
  }
  // Minimised and unfocused together: both must come back before the game goes on.
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(turns(2));
  EXPECT_TRUE(app->paused());
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(turns(1));
  EXPECT_FALSE(app->paused());
}

}  // namespace

// -- the back key in a headless run ------------------------------------------------------------------

TEST(BackKeyRunTest, ARunPressesTheSameButtonsAsTheWindow) {
  struct Case {
    const char* scene;
    const char* button;
    const char* sceneAfter;
  };
  const Case cases[] = {{"level_1", "home_button", "menu"}, {"menu", "ask_quit", "menu"}};
  for (const Case& c : cases) {
    TempDir tmp;
    auto script = tmp.write("back.json", R"({"actions": [{"t": 1.0, "key_up": "escape"}]})");
    auto r = runPinfall({"run", c.scene, "--actions", script.string(), "--seconds", "5", "--trace",
                         "--data-dir", (tmp.path() / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.outLines();
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> pressed;
    for (auto& l : lines) {
      auto j = nlohmann::json::parse(l, nullptr, false);
      if (j.is_object() && j.value("event", "") == "back") pressed.push_back(j.value("button", ""));
    }
    EXPECT_EQ(pressed, std::vector<std::string>{c.button}) << c.scene;
    EXPECT_EQ(nlohmann::json::parse(lines.back()).value("scene", ""), c.sceneAfter) << c.scene;
  }
}
