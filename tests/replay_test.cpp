// A replay in the window: the script's input reaches the game at the same ticks as in a headless
// run, so the level ends the same way at the same time, and a pointing hand shows each press. The
// loop runs on SDL's offscreen video driver, turn by turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/action_script.h"
#include "app/replay_input.h"
#include "app/window_app.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "test_support.h"

namespace {

// Accepts each audio call and does nothing, so the window app gets an output that plays no sound.
class SilentOutput : public AudioOutput {
 public:
  void play(const AudioSource&) override {}
  void pause(const AudioSource&) override {}
  void unPause(const AudioSource&) override {}
  void stop(const AudioSource&) override {}
  void setVolume(const AudioSource&) override {}
  void playOneShot(const AudioSource&, const AudioClip&, float) override {}
  void holdAll(bool) override {}
};

// Returns the target of the first Tap in the script, passing over other kinds of action, or an
// empty string when there is no tap. The window test uses it to learn which object the hand should
// point at.
std::string replayFirstTap(const std::filesystem::path& script) {
  for (auto& a : loadActionScript(script).actions)
    if (a.kind == Action::Kind::Tap) return a.target;
  return {};
}

// Plays the same solution twice, first through the headless command and then through WindowApp,
// and compares the times of the two wins.
TEST(ReplayTest, TheSolutionWinsInTheWindowAtItsHeadlessTimeWithTheHandShown) {
  // These variables must be set before WindowApp::open, because SDL reads them while it starts up.
  // The last argument, 1, replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Software drawing, and no GL driver loaded: one unloaded at exit looks like a leak.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_OPENGL_LIBRARY", "/nonexistent", 1);
  setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent", 1);
  TypeRegistry::resetStatics();
  auto solution = std::filesystem::path(PINFALL_ASSETS_DIR) / "solutions" / "level_2.json";
  // The headless run's outcome time.
  ProcessResult headless = runPinfall({"run", "level_2", "--actions", solution.string()});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  // The run's result is the last line of its output, so only that line is parsed.
  double headlessTime = nlohmann::json::parse(headless.outLines().back())["outcome_time"].get<double>();

  TempDir data;
  // Shared, because the beforeTick callback keeps its own reference while the test still asks
  // finished() at the end.
  auto replay = std::make_shared<ReplayInput>(loadActionScript(solution));
  WindowOptions o;
  o.assetsDir = PINFALL_ASSETS_DIR;
  o.dataDir = data.path();
  o.firstScene = "level_2";
  o.width = 270;
  o.height = 540;
  o.audioOutput = [] { return std::make_unique<SilentOutput>(); };
  o.beforeTick = [replay](Engine& engine) { replay->beforeTick(engine); };
  int status = -1;
  std::ostringstream err;
  auto app = WindowApp::open(o, err, status);
  ASSERT_TRUE(app) << err.str();
  Engine& engine = app->engine();
  // Later times have this subtracted, so they count from the end of opening and not from the
  // engine's zero.
  const double start = engine.runTime();

  std::optional<double> won;
  engine.trace().listener = [&](const nlohmann::json& e) {
    if (!won && e.value("event", "") == "outcome" && e.value("result", "") == "win") won = e.value("t", 0.0) - start;
  };
  bool handNearKey = false, handGoneLater = false;
  // Read before the first frame, while the pin still stands where the script will tap it.
  const Vec3 key = engine.scene().find(replayFirstTap(solution))->position();
  // Gives up after 480 frames, each handed one tick's time, and stops early at the win.
  for (int frame = 0; frame < 60 * 8 && !won; ++frame) {
    app->runFrame(Engine::kTickSeconds);
    SceneObject* hand = nullptr;
    // Looked up afresh each frame; hand stays null until an object of that name exists.
    for (SceneObject* obj : engine.scene().allObjects())
      if (obj->name == "replay_pointer") hand = obj;
    double now = engine.runTime() - start;
    if (hand && hand->activeSelf() && std::abs(hand->position().x - key.x) < 0.5 &&
        std::abs(hand->position().y - key.y) < 0.5)
      handNearKey = true;
    // Counts only after the hand was seen at the pin, and needs the object to exist but be
    // inactive: a missing hand does not pass.
    if (handNearKey && now > 1.5 && now < 2 && hand && !hand->activeSelf()) handGoneLater = true;
  }
  ASSERT_TRUE(won) << "the replay wins the level";
  EXPECT_NEAR(*won, headlessTime, 1e-6) << "at the very tick the headless run wins it";
  EXPECT_TRUE(handNearKey) << "the hand points at the first pin the script pulls";
  EXPECT_TRUE(handGoneLater) << "and leaves once the tap is over";
  EXPECT_TRUE(replay->finished());
}

// Each bad command line must exit with 2 and name its problem on the error stream. Messages are
// matched as substrings, so the surrounding wording may change.
TEST(ReplayTest, PlayRefusesWhatItCannotShow) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"play"}, "play needs a SCENE"},
      {{"play", "no_such_level"}, "no scene 'no_such_level'"},
      {{"play", "level_1", "--actions", "/no/such/file.json"}, "/no/such/file.json"},
      {{"play", "level_1", "--speed", "2"}, "unknown option '--speed'"},
  };
  for (auto& c : cases) {
    ProcessResult r = runPinfall(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
