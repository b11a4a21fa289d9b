// Audio: sources playing by the clock, clips by resource path, the recipe validator and the synth.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/audio/sound_synth.h"
#include "platform/trace.h"
#include "platform/template_library.h"
#include "platform/type_registry.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Most tests here use the shipped recipes, so removing or renaming a file such as boom.json breaks
// them.
const fs::path kAssets = PINFALL_ASSETS_DIR;

EngineConfig testConfig() {
  EngineConfig c;
  c.assetsDir = kAssets;
  return c;
}

// The component is made by its registered name and handed to the object, and the caller gets a
// plain pointer that must not be deleted. The cast relies on the name "AudioSource" being
// registered for exactly this type. An empty clip name leaves the source without a clip.
AudioSource* addSource(Engine& engine, const std::string& clip) {
  SceneObject* o = engine.scene().createObject("speaker");
  auto* s = static_cast<AudioSource*>(o->adoptComponent(TypeRegistry::instance().create("AudioSource")));
  if (!clip.empty()) s->setClip(clip);
  return s;
}

synth::Recipe recipeOf(const std::string& name) {
  synth::Recipe r;
  std::vector<std::string> errors;
  // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns a
  // value. A recipe that fails to load is reported here, and the caller carries on with whatever
  // was filled in.
  EXPECT_TRUE(synth::loadRecipe(kAssets / "sound" / (name + ".json"), r, errors))
      << (errors.empty() ? "" : errors.front());
  return r;
}

std::vector<std::string> recipeNames() {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(kAssets / "sound"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // A directory iterator promises no order; sorting keeps the tests' order and their messages the
  // same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// Loudness over the samples from `from` up to but not including `to`. The end is cut to the clip,
// and an empty stretch, such as one starting past the end, gives 0 instead of a division by zero.
double rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// ---- sources and the clock --------------------------------------------------------------------

TEST(AudioSource, PlaysForTheClipLengthByTheClock) {
  Engine engine(testConfig());
  AudioSource* s = addSource(engine, "Sound/boom");
  ASSERT_NE(s->clip(), nullptr);
  const double length = s->clip()->lengthSeconds;
  // The next test pauses the same clip 0.3 s in, so the clip has to be longer than that.
  ASSERT_GT(length, 0.3);
  EXPECT_TRUE(s->clip()->samples.empty()) << "headless runs synthesize nothing";

  EXPECT_FALSE(s->isPlaying());
  s->play();
  EXPECT_TRUE(s->isPlaying());
  // The two runs end 0.1 s before the clip's end and 0.05 s after it, which leaves room for the
  // clock moving in whole ticks.
  engine.runFor(length - 0.1);
  EXPECT_TRUE(s->isPlaying());
  engine.runFor(0.15);
  EXPECT_FALSE(s->isPlaying()) << "a clip that has run its length has stopped";

  // play() restarts from the beginning.
  s->play();
  engine.runFor(length / 2);
  s->play();
  // By now 1.25 lengths have passed since the first play() but only 0.75 since the second, so the
  // source still plays only if the second call began again from zero.
  engine.runFor(length * 0.75);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, PauseHoldsTheRemainingTime) {
  Engine engine(testConfig());
  AudioSource* s = addSource(engine, "Sound/boom");
  const double length = s->clip()->lengthSeconds;
  s->play();
  engine.runFor(0.3);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  engine.runFor(length * 3);  // long past the clip's end, but paused
  EXPECT_FALSE(s->isPlaying());
  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  // The three clip lengths spent paused must not count: the position is still the one at the
  // pause, give or take a tick.
  EXPECT_NEAR(s->playbackTime(), 0.3, 0.02);
  // With the 0.3 s already played this comes to 0.1 s short of the end, and the next run to 0.05 s
  // past it.
  engine.runFor(length - 0.3 - 0.1);
  EXPECT_TRUE(s->isPlaying());
  engine.runFor(0.15);
  EXPECT_FALSE(s->isPlaying());

  // unPause without a pause, and pause after the end, change nothing.
  s->unPause();
  EXPECT_FALSE(s->isPlaying());
  // Pausing a finished source must not leave a paused state behind, or the unPause() that follows
  // would bring the sound back.
  s->pause();
  s->unPause();
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, LoopPlaysUntilStopped) {
  Engine engine(testConfig());
  AudioSource* s = addSource(engine, "Sound/lava_bg");
  s->loop = true;
  s->play();
  engine.runFor(s->clip()->lengthSeconds * 3.5);
  EXPECT_TRUE(s->isPlaying());
  // After 3.5 lengths the position has wrapped three times and stands half way through the fourth
  // round; it does not keep growing past the clip's length.
  EXPECT_NEAR(s->playbackTime(), s->clip()->lengthSeconds * 0.5, 0.05);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, WithoutClipOrOnInactiveObjectPlaysNothing) {
  Engine engine(testConfig());
  // play() on a source without a clip has to be harmless, since it has no length to play for.
  AudioSource* bare = addSource(engine, "");
  bare->play();
  EXPECT_FALSE(bare->isPlaying());

  AudioSource* s = addSource(engine, "Sound/heavy_rock");
  s->play();
  s->gameObject().setActive(false);
  EXPECT_FALSE(s->isPlaying()) << "deactivating the object stops its sound";
  // Asking again while the object is inactive is ignored as well, not kept until the object
  // becomes active.
  s->play();
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, SceneFilesSetItsFields) {
  GameHarness game;
  // Nothing in the test calls play(): the sound must start from playOnAwake alone, and the mute
  // flag does not keep the source from counting as playing.
  game.loadSceneJson(R"({"name": "t", "objects": [{"name": "speaker", "components": [
      {"type": "AudioSource", "clipPath": "Sound/lava_bg", "loop": true, "playOnAwake": true,
       "volume": 0.5, "mute": true}]}]})");
  auto* s = game.find("speaker")->getComponent<AudioSource>();
  ASSERT_NE(s->clip(), nullptr);
  EXPECT_EQ(s->clip()->path, "Sound/lava_bg");
  EXPECT_FLOAT_EQ(s->volume, 0.5f);
  EXPECT_TRUE(s->mute);
  game.run(5);
  EXPECT_TRUE(s->isPlaying()) << "played on awake, and loops";

  // An unknown field and a value of the wrong type both stop the load with an exception; neither
  // is skipped or converted.
  EXPECT_THROW(game.loadSceneJson(R"({"name": "t", "objects": [{"components": [
      {"type": "AudioSource", "clipPath": "Sound/boom", "pitch": 2}]}]})"), LoadError);
  EXPECT_THROW(game.loadSceneJson(R"({"name": "t", "objects": [{"components": [
      {"type": "AudioSource", "loop": "yes"}]}]})"), LoadError);
}

TEST(AudioSystem, RefusesPathsThatAreNotSoundResources) {
  Engine engine(testConfig());
  // Anything the engine logged while starting would be counted below, so the trace is emptied
  // first.
  engine.trace().clear();
  for (const char* path : {"Sound/../sound/boom", "Sound/boom.json", "Sound/", "/Sound/boom", "Sound",
                           "Music/boom", "sound/boom", "Sound//boom", "Sound/bo om", "Sound\\boom",
                           "Sound/no_such_sound", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(engine.audio().clip(path), nullptr);
  }
  // Twelve paths are asked for and at least eleven lines are required, so the count alone lets one
  // go without a line.
  EXPECT_GE(engine.trace().eventsOf("log").size(), 11u) << "each refusal leaves a log line";
  // The same path asked again is not logged again.
  size_t logs = engine.trace().eventsOf("log").size();
  EXPECT_EQ(engine.audio().clip("Music/boom"), nullptr);
  EXPECT_EQ(engine.trace().eventsOf("log").size(), logs);

  EXPECT_NE(engine.audio().clip("Sound/on_switch2"), nullptr);
  // Asking twice gives the same pointer: sources with the same path share one clip.
  EXPECT_EQ(engine.audio().clip("Sound/on_switch2"), engine.audio().clip("Sound/on_switch2"));
}

/// Records what the sources ask of the device.
struct RecordingOutput : AudioOutput {
  // Borrowed from the test. The output itself belongs to the audio system once it is plugged in,
  // so the test could not read a log kept inside it as simply.
  std::vector<std::string>* log;
  explicit RecordingOutput(std::vector<std::string>* l) : log(l) {}
  void play(const AudioSource& s) override {
    // The suffix shows up only if a source reaches the device before its clip has been
    // synthesized, so the plain entries expected below also prove that the samples were there.
    log->push_back("play " + s.clipPath + (s.clip()->samples.empty() ? " (no samples)" : ""));
  }
  void pause(const AudioSource& s) override { log->push_back("pause " + s.clipPath); }
  void unPause(const AudioSource& s) override { log->push_back("unpause " + s.clipPath); }
  void stop(const AudioSource& s) override { log->push_back("stop " + s.clipPath); }
  void setVolume(const AudioSource& s) override { log->push_back("volume " + s.clipPath); }
  // A one-shot is logged by the path of the clip it is given, which need not be the clip set on
  // the source.
  void playOneShot(const AudioSource&, const AudioClip& c, float) override { log->push_back("shot " + c.path); }
  void holdAll(bool held) override { log->push_back(held ? "hold all" : "release all"); }
};

TEST(AudioSystem, OutputGetsSamplesAndFollowsTheSources) {
  std::vector<std::string> log;  // outlives the engine, which stops its sources on the way out
  Engine engine(testConfig());
  AudioSource* music = addSource(engine, "Sound/music_game");
  music->loop = true;
  music->play();  // before any device: only the clock knows
  // Plugging in the device does two things for sources already in the scene: it fills in the
  // samples of their clips and starts those that are playing by the clock.
  engine.audio().setOutput(std::make_unique<RecordingOutput>(&log));
  EXPECT_FALSE(music->clip()->samples.empty()) << "plugging a device in synthesizes loaded clips";
  ASSERT_EQ(log, std::vector<std::string>{"play Sound/music_game"}) << "a playing loop starts on the new device";

  // This source is added with the device already in place, so its clip needs its samples at
  // loading or at play() at the latest.
  AudioSource* click = addSource(engine, "Sound/sound_click");
  click->play();
  click->playOneShot("Sound/sound_coin");
  // Muting reaches the device as a change of volume, not as a stop, so the sound keeps its place.
  click->setMute(true);
  music->pause();
  music->unPause();
  // Destroying the object has to silence its source without anyone calling stop(). The step gives
  // the engine the chance to carry out the removal before the log is compared.
  engine.destroy(&music->gameObject());
  engine.step();
  EXPECT_EQ(log, (std::vector<std::string>{"play Sound/music_game", "play Sound/sound_click", "shot Sound/sound_coin",
                                           "volume Sound/sound_click", "pause Sound/music_game",
                                           "unpause Sound/music_game", "stop Sound/music_game"}));
}

TEST(SdlAudioOutput, PlaysAndStopsOnTheMixer) {
  // The dummy driver consumes audio without a sound card.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine(testConfig());
  auto output = makeSdlAudioOutput();
  ASSERT_NE(output, nullptr) << SDL_GetError();
  engine.audio().setOutput(std::move(output));
  AudioSource* music = addSource(engine, "Sound/music_background");
  music->loop = true;
  AudioSource* boom = addSource(engine, "Sound/boom");
  music->play();
  boom->play();
  // With -1 the mixer counts over all its channels: one for the loop and one for the boom.
  EXPECT_EQ(Mix_Playing(-1), 2);
  boom->pause();
  // The mixer still counts a paused channel as playing, so pausing is checked with its own
  // counter.
  EXPECT_EQ(Mix_Paused(-1), 1);
  boom->unPause();
  EXPECT_EQ(Mix_Paused(-1), 0);
  boom->stop();
  EXPECT_EQ(Mix_Playing(-1), 1);
  boom->playOneShot("Sound/sword_hit");
  // The one-shot takes a channel of its own beside the looping music, although the source it was
  // asked of has been stopped.
  EXPECT_EQ(Mix_Playing(-1), 2);
  // An empty output unplugs the device while the engine and its sources are still alive, so the
  // sources have to cope with losing it.
  engine.audio().setOutput(nullptr);  // closes the device
}

// ---- resource paths and notes -----------------------------------------------------------------

TEST(SoundSynth, ResourcePathsMapToRecipeFiles) {
  std::string why;
  // The leading "Sound/" becomes the folder "sound", the rest is kept with its subfolders, and
  // ".json" is added. The file need not exist: "A" is just a made-up root.
  EXPECT_EQ(synth::recipeFileFor("A", "Sound/on_switch2", why), fs::path("A/sound/on_switch2.json"));
  EXPECT_EQ(synth::recipeFileFor("A", "Sound/ui/tick_2", why), fs::path("A/sound/ui/tick_2.json"));
  for (const char* bad : {"Sound/..", "Sound/a.b", "Sound/a/", "Sound", "Art/x", "Sound/a\\b", "Sound/ä"}) {
    // The reason is cleared so that a refusal that sets none cannot pass on the text left by the
    // previous path.
    why.clear();
    EXPECT_TRUE(synth::recipeFileFor("A", bad, why).empty()) << bad;
    EXPECT_NE(why.find(bad), std::string::npos) << why;
  }
}

TEST(SoundSynth, NoteNames) {
  EXPECT_DOUBLE_EQ(synth::noteFrequency("A4"), 440.0);
  // The expected values are equal temperament from A4 = 440 Hz: C4 lies nine semitones below, 440
  // * 2^(-9/12) = 261.63, and C#5 four above, 554.37.
  EXPECT_NEAR(synth::noteFrequency("C4"), 261.63, 0.01);
  EXPECT_NEAR(synth::noteFrequency("C#5"), 554.37, 0.01);
  EXPECT_NEAR(synth::noteFrequency("Bb1"), 58.27, 0.01);
  // A negative result means "not a note". Letters are upper case from A to G, and the octave is
  // required and a single digit, so "a4", "C#" and "A10" all fail.
  for (const char* bad : {"H4", "A", "A#", "a4", "A10", "C#", "x", "-"}) EXPECT_LT(synth::noteFrequency(bad), 0) << bad;
}

// ---- the recipe validator -----------------------------------------------------------------------

struct BrokenRecipe {
  const char* json;
  const char* message;  // expected inside the error, after "<file>: "
};

class RecipeValidator : public ::testing::TestWithParam<BrokenRecipe> {};

TEST_P(RecipeValidator, NamesTheFileAndTheField) {
  synth::Recipe r;
  std::vector<std::string> errors;
  // The cases are well-formed JSON, so this parse does not throw, and what fails is the recipe's
  // content. Malformed text is covered by the file test below.
  json j = json::parse(GetParam().json);
  EXPECT_FALSE(synth::parseRecipe(j, "sound/broken.json", r, errors));
  ASSERT_FALSE(errors.empty());
  std::string all;
  for (auto& e : errors) {
    // rfind with position 0 matches only at the very start, so each error must open with the file
    // name that was passed in, although no such file exists.
    EXPECT_EQ(e.rfind("sound/broken.json: ", 0), 0u) << e;
    all += e + "\n";
  }
  EXPECT_NE(all.find(GetParam().message), std::string::npos) << all;
}

// The three fields of a valid layer, without braces. Neighbouring string literals join, so a case
// can append the one field it wants to break.
#define TONE R"("wave": "sine", "freq": 440, "duration": 0.1)"
// One voice with one pattern "A" holding the given steps. Its instrument has no "freq", so notes
// such as C4 are fine, while a hit "x" has no pitch to play at.
#define VOICE(p) R"({"name": "v", "instrument": {"wave": "square"}, "patterns": {"A": ")" p R"("}})"
// Each entry runs as a test of its own, so one failing message does not hide the others. Steps are
// counted from 1 in the messages but layers, voices and order entries from 0: "C4 . H2 ." fails at
// step 3 of voices[0].
INSTANTIATE_TEST_SUITE_P(
    Broken, RecipeValidator,
    ::testing::Values(
        BrokenRecipe{R"([1, 2])", "a recipe must be a JSON object"},
        BrokenRecipe{R"({"layers": []})", "kind: missing"},
        BrokenRecipe{R"({"kind": "song"})", "kind: expected one of: effect, music"},
        BrokenRecipe{R"({"kind": "effect"})", "layers: missing"},
        BrokenRecipe{R"({"kind": "effect", "layers": []})", "layers: expected a non-empty array"},
        BrokenRecipe{R"({"kind": "effect", "volume": 1, "layers": [{)" TONE R"(}]})", "volume: unknown field"},
        BrokenRecipe{R"({"kind": "effect", "gain": "loud", "layers": [{)" TONE R"(}]})", "gain: expected a number"},
        BrokenRecipe{R"({"kind": "effect", "loop": true, "layers": [{)" TONE R"(}]})", "length: missing"},
        BrokenRecipe{R"({"kind": "effect", "loop": 1, "layers": [{)" TONE R"(}]})", "loop: expected a boolean"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{"freq": 440, "duration": 0.1}]})", "layers[0].wave: missing"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{"wave": "sin", "freq": 440, "duration": 0.1}]})",
                     "layers[0].wave: expected one of: sine, square, triangle, saw, noise"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{"wave": "sine", "duration": 0.1}]})", "layers[0].freq: missing"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{"wave": "sine", "freq": -5, "duration": 0.1}]})",
                     "layers[0].freq: out of range"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{"wave": "noise"}]})", "layers[0].duration: missing"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{"wave": "noise", "duration": 0.1, "freqEnd": 90}]})",
                     "layers[0].freqEnd: needs a \"freq\""},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "envelope": {"attack": "fast"}}]})",
                     "layers[0].envelope.attack: expected a number"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "envelope": {"sustain": 2}}]})",
                     "layers[0].envelope.sustain: out of range"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "envelope": {"hold": 1}}]})",
                     "layers[0].envelope.hold: unknown field"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "filter": {"cutoff": 500}}]})",
                     "layers[0].filter.type: missing"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "filter": {"type": "notch", "cutoff": 5}}]})",
                     "layers[0].filter.type: expected one of: lowpass, highpass, bandpass"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "filter": {"type": "lowpass", "cutoff": 5}}]})",
                     "layers[0].filter.cutoff: out of range"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "vibrato": {"rate": 5}}]})",
                     "layers[0].vibrato.depth: missing"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "seed": 1.5}]})", "layers[0].seed: expected an integer"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(, "curve": "log"}]})", "layers[0].curve: expected one of: exp, linear"},
        BrokenRecipe{R"({"kind": "effect", "layers": [{)" TONE R"(}, 7]})", "layers[1]: expected an object"},
        BrokenRecipe{R"({"kind": "music", "stepsPerPattern": 4, "order": ["A"], "voices": [)" VOICE("x . . .") R"(]})",
                     "tempo: missing"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "voices": [)" VOICE("C4 . . .") R"(]})",
                     "order: missing"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A", 2], "voices": [)" VOICE(
                         "C4 . . .") R"(]})",
                     "order[1]: expected a pattern name string"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A", "B"], "voices": [)" VOICE(
                         "C4 . . .") R"(]})",
                     "order[1]: pattern \"B\" is defined by no voice"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A"], "voices": [)" VOICE(
                         "C4 . .") R"(]})",
                     "voices[0].patterns.A: has 3 steps, expected 4"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A"], "voices": [)" VOICE(
                         "C4 . H2 .") R"(]})",
                     "voices[0].patterns.A: step 3 \"H2\" is not a note"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A"], "voices": [)" VOICE(
                         "x . . .") R"(]})",
                     "voices[0].patterns.A: step 1 is a hit \"x\" but the instrument has no \"freq\""},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A"],
                         "voices": [{"name": "v", "instrument": {"wave": "sine"}, "patterns": {"A": ". . . .", "Z": ". . . ."}}]})",
                     "voices[0].patterns.Z: is never played"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A"],
                         "voices": [{"instrument": {"wave": "sine", "bend": {"semitones": 3}}, "patterns": {"A": ". . . ."}}]})",
                     "voices[0].instrument.bend.time: missing"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A"],
                         "voices": [{"name": 3, "instrument": {"wave": "sine"}, "patterns": {"A": ". . . ."}}]})",
                     "voices[0].name: expected a string"},
        BrokenRecipe{R"({"kind": "music", "tempo": 100, "stepsPerPattern": 4, "order": ["A"],
                         "voices": [{"name": "v", "instrument": {"wave": "sine", "freq": 50, "pan": 0}, "patterns": {"A": ". . . ."}}]})",
                     "voices[0].instrument.pan: unknown field"}));

TEST(RecipeValidator, ReportsEveryErrorOfAFileTogether) {
  synth::Recipe r;
  std::vector<std::string> errors;
  json j = json::parse(R"({"kind": "effect", "gain": "x", "layers": [{"wave": "sine"}, {"wave": 3, "freq": 1, "duration": 1}]})");
  EXPECT_FALSE(synth::parseRecipe(j, "f.json", r, errors));
  // The count is exact, so the parser must go on after the first error and also must not report
  // one mistake twice.
  EXPECT_EQ(errors.size(), 4u);  // gain, layers[0].freq, layers[0].duration, layers[1].wave
}

TEST(RecipeValidator, MissingAndMalformedFiles) {
  fs::path dir = fs::temp_directory_path() / "pinfall_recipe_test";
  fs::create_directories(dir);
  // The stream is a temporary that is closed at the end of the statement, so the text is on disk
  // before loadRecipe reads it.
  std::ofstream(dir / "bad.json") << R"({"kind": "effect", "layers": [ )";
  synth::Recipe r;
  std::vector<std::string> errors;
  EXPECT_FALSE(synth::loadRecipe(dir / "missing.json", r, errors));
  EXPECT_FALSE(synth::loadRecipe(dir / "bad.json", r, errors));
  // Two calls leave two entries: loading adds to the list and does not clear it, so a caller can
  // collect the errors of many files.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("missing.json: cannot read"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("bad.json: malformed JSON"), std::string::npos) << errors[1];
  fs::remove_all(dir);
}

TEST(RecipeValidator, AssetCheckFindsBrokenRecipesAndClipsWithoutOne) {
  fs::path assets = fs::temp_directory_path() / "pinfall_sound_assets";
  // The folder name is fixed, so files left by a run that stopped halfway would add errors of
  // their own and upset the exact count.
  fs::remove_all(assets);
  fs::create_directories(assets / "sound");
  fs::create_directories(assets / "templates" / "audio");
  fs::copy_file(kAssets / "sound" / "boom.json", assets / "sound" / "boom.json");
  std::ofstream(assets / "sound" / "bad.json") << R"({"kind": "effect", "layers": [{"wave": "sine", "freq": 1, "duration": 1, "pitch": 2}]})";
  // Of the three sources only the first is right. The template lies one folder down, so the check
  // has to search below templates/ and also look into the children of an object.
  std::ofstream(assets / "templates" / "audio" / "t.json") << R"({"name": "t", "children": [
      {"components": [{"type": "AudioSource", "clipPath": "Sound/boom"}]},
      {"components": [{"type": "AudioSource", "clipPath": "Sound/nothing"}]},
      {"components": [{"type": "AudioSource", "clipPath": "Sound/../boom"}]}]})";
  auto errors = synth::validateSoundAssets(assets);
  // The order matters for the lines below: the recipe's error comes first, then those of the
  // template in file order. The assertion also guards the indexing.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("bad.json: layers[0].pitch: unknown field"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("t.json: AudioSource clipPath: \"Sound/nothing\" has no recipe"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("is not a resource path"), std::string::npos) << errors[2];
  fs::remove_all(assets);
}

TEST(RecipeValidator, ShippedSoundsAreValid) {
  auto errors = synth::validateSoundAssets(kAssets);
  for (auto& e : errors) ADD_FAILURE() << e;
}

// ---- the synthesized sound ----------------------------------------------------------------------

/// Largest sample-to-sample step, a click detector: a jump far above the signal's own steps.
double largestStep(const std::vector<float>& s, size_t from, size_t to) {
  double m = 0;
  // The loop reads the sample before i, so it starts at 1 even when asked for 0. The caller must
  // keep `to` within the clip.
  for (size_t i = std::max<size_t>(from, 1); i < to; ++i) m = std::max(m, double(std::abs(s[i] - s[i - 1])));
  return m;
}

TEST(SoundSynth, EveryClipHasItsLengthAndIsAudible) {
  for (const std::string& name : recipeNames()) {
    SCOPED_TRACE(name);
    synth::Recipe r = recipeOf(name);
    std::vector<float> s = synth::render(r);
    // The length is rounded to the nearest whole sample, not cut off, and the renderer has to
    // agree to the sample.
    EXPECT_EQ(s.size(), size_t(std::lround(synth::recipeLength(r) * synth::kSampleRate)));
    EXPECT_GT(rms(s), 0.03) << "audible";
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    EXPECT_LE(peak, 1.0f);
    // Loops are left out here: they may run long and may join at a level other than zero, which
    // the seam test covers.
    if (!r.loop) {
      EXPECT_LT(synth::recipeLength(r), 1.0) << "short cues stay under a second";
      // Starts and ends in silence: no click when a cue starts or stops.
      EXPECT_LT(std::abs(s.front()), 0.01);
      EXPECT_LT(std::abs(s.back()), 0.01);
    }
  }
}

TEST(SoundSynth, LoopsJoinWithoutAClick) {
  for (const char* name : {"music_background", "music_game", "lava_bg"}) {
    SCOPED_TRACE(name);
    synth::Recipe r = recipeOf(name);
    ASSERT_TRUE(r.loop);
    std::vector<float> s = synth::render(r);
    // The seam (last sample → first) may step no further than the signal does around it.
    const size_t window = synth::kSampleRate / 20;
    double around = std::max(largestStep(s, s.size() - window, s.size()), largestStep(s, 0, window));
    double seam = std::abs(s.back() - s.front());
    EXPECT_LE(seam, around * 1.01 + 1e-4) << "seam " << seam << " around " << around;
  }
}

TEST(SoundSynth, NotesHeldOverTheLoopEndWrapToTheStart) {
  // A long note on the last step: without wrapping its tail would be cut at the seam.
  json j = json::parse(R"({"kind": "music", "tempo": 120, "stepsPerPattern": 8, "order": ["A"],
      "voices": [{"name": "pad", "instrument": {"wave": "sine", "envelope": {"attack": 0.01, "release": 0.4}},
                  "patterns": {"A": ". . . . . . . A3"}}]})");
  synth::Recipe r;
  std::vector<std::string> errors;
  ASSERT_TRUE(synth::parseRecipe(j, "pad.json", r, errors));
  std::vector<float> s = synth::render(r);
  // The first seven steps are rests, so whatever sounds in the first tenth of a second can only be
  // the release of the A3 carried over from the end.
  EXPECT_GT(rms(s, 0, synth::kSampleRate / 10), 0.05) << "the tail sounds at the start of the loop";
  EXPECT_LE(std::abs(s.back() - s.front()), largestStep(s, 1, 2000) * 1.01);
}

/// In-place radix-2 FFT (size a power of two).
void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the values in bit-reversed order, which lets the passes below work in place. With n = 8,
  // index 1 (001) trades places with 4 (100). Swapping only when i < j keeps a pair from being
  // swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Merges transforms of half the length into ones of length len, doubling until the whole array
  // is one. The results are not scaled, which is fine here because the callers only compare powers
  // with each other.
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> x = 1;
      // x is the rotation for position k, built up by repeated multiplication. Both sums need the
      // old a[i + k], so it is copied to u before it is overwritten.
      for (size_t k = 0; k < len / 2; ++k, x *= w) {
        auto u = a[i + k], v = a[i + k + len / 2] * x;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

/// Power spectrum of a Hann-windowed stretch of `n` samples from `at` (zeros past the end).
std::vector<double> spectrum(const std::vector<float>& s, size_t at, size_t n) {
  // The array starts as zeros, so a stretch that runs past the end of the clip is simply padded.
  // The length n must be a power of two for the FFT.
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n && at + i < s.size(); ++i)
    a[i] = (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n))) * s[at + i];
  fft(a);
  std::vector<double> p(n / 2);
  // For real samples the upper half of the transform mirrors the lower, so n / 2 values are
  // enough. std::norm is the squared magnitude, hence power and not amplitude.
  for (size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
  return p;
}

/// A coarse spectrogram in decibels: mean power in 16 log-spaced bands (40 Hz to 20 kHz) over
/// 8 time slices, relative to the clip's loudest cell and floored at -60 dB.
std::vector<double> spectrogramDb(const std::vector<float>& s) {
  const int bands = 16, slices = 8;
  const size_t n = 2048;
  std::vector<double> cells(bands * slices, 0.0);
  for (int t = 0; t < slices; ++t) {
    // Slices start at eighths of the clip, whatever its length, so two sounds are compared by
    // their course and not by the second. Only 2048 samples are looked at from each start.
    std::vector<double> p = spectrum(s, s.size() * t / slices, n);
    std::vector<int> count(bands, 0);
    for (size_t k = 1; k < p.size(); ++k) {
      double hz = double(k) * synth::kSampleRate / double(n);
      if (hz < 40) continue;
      // From 40 Hz up, nine octaves (to 20480 Hz) are split into 16 bands. 440 Hz is 3.46 octaves
      // up, and 3.46 * 16 / 9 = 6.15 puts it in band 6. The clamp keeps anything higher in the
      // last band.
      int band = std::clamp(int(std::log2(hz / 40.0) * bands / 9.0), 0, bands - 1);
      cells[t * bands + band] += p[k];
      ++count[band];
    }
    // Averaging stops the wide high bands from winning by their number of bins. A narrow low band
    // may catch no bin at all; dividing by 1 then leaves it at zero.
    for (int b = 0; b < bands; ++b) cells[t * bands + b] /= std::max(count[b], 1);
  }
  double top = *std::max_element(cells.begin(), cells.end());
  // The tiny term keeps the logarithm of an empty cell finite before the floor of -60 dB applies.
  // Dividing by the loudest cell needs a clip that is not all silence, and makes the result
  // independent of overall volume.
  for (double& c : cells) c = std::max(10 * std::log10(c / top + 1e-12), -60.0);
  return cells;
}

/// How far apart two sounds are: the mean difference of their spectrograms in dB, plus their
/// difference in length (a second's difference counts as 20 dB).
double soundDistance(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<double> x = spectrogramDb(a), y = spectrogramDb(b);
  double d = 0;
  for (size_t i = 0; i < x.size(); ++i) d += std::abs(x[i] - y[i]);
  d /= double(x.size());
  // The sizes are converted before subtracting because they are unsigned and the first may be the
  // smaller. Clips half a second apart in length gain 10 dB from this term.
  return d + 20 * std::abs(double(a.size()) - double(b.size())) / synth::kSampleRate;
}

TEST(SoundSynth, EveryCueSoundsDifferent) {
  std::vector<std::string> names = recipeNames();
  std::vector<std::vector<float>> sounds;
  for (auto& n : names) sounds.push_back(synth::render(recipeOf(n)));
  double closest = 1e9;
  std::string pair;
  // Starting b after a compares each pair once and never a sound with itself, which would give a
  // distance of 0.
  for (size_t a = 0; a < names.size(); ++a)
    for (size_t b = a + 1; b < names.size(); ++b) {
      double d = soundDistance(sounds[a], sounds[b]);
      if (d < closest) closest = d, pair = names[a] + " and " + names[b];
    }
  // Only the closest pair is judged, as the others are further apart. When a new cue fails here,
  // the message names the sound it resembles.
  EXPECT_GT(closest, 6.0) << pair << " sound alike";
}

/// The strongest frequency between lo and hi Hz in a window (a rough pitch).
double peakFrequency(const std::vector<float>& s, size_t at, double lo, double hi) {
  const size_t n = 4096;
  std::vector<double> p = spectrum(s, at, n);
  double best = 0, bestHz = 0;
  // Converts the limits to bins of the sample rate / 4096 in width, which is also how finely the
  // answer is resolved. `hi` must stay below half the sample rate, or the index would leave the
  // spectrum. Silence gives 0.
  for (size_t k = size_t(lo * n / synth::kSampleRate); k <= size_t(hi * n / synth::kSampleRate); ++k)
    if (p[k] > best) best = p[k], bestHz = double(k) * synth::kSampleRate / double(n);
  return bestHz;
}

TEST(SoundSynth, MusicHasAMelodyOverABeat) {
  for (const char* name : {"music_background", "music_game"}) {
    SCOPED_TRACE(name);
    synth::Recipe r = recipeOf(name);
    EXPECT_GE(r.voices.size(), 3u) << "bass, melody and percussion";
    std::vector<float> s = synth::render(r);
    EXPECT_GT(synth::recipeLength(r), 10.0) << "long enough not to tire at once";
    // The melody moves: the strongest pitch above the bass takes many values over the loop.
    std::vector<int> pitches;
    // Seconds per beat: a tempo of 120 gives 0.5 s.
    const double beat = 60.0 / r.tempo;
    for (double t = 0; t + 0.1 < synth::recipeLength(r); t += beat) {
      double hz = peakFrequency(s, size_t(t * synth::kSampleRate), 350, 1400);
      // Rounds the pitch to whole semitones from A4, so small differences between bins count as
      // one note: 523 Hz gives 12 * log2(523 / 440) = 2.99, and so 3.
      pitches.push_back(int(std::lround(12 * std::log2(hz / 440.0))));
    }
    std::sort(pitches.begin(), pitches.end());
    // unique() removes only neighbouring repeats, which is why the list is sorted first. What is
    // left is the number of different notes.
    pitches.erase(std::unique(pitches.begin(), pitches.end()), pitches.end());
    EXPECT_GE(pitches.size(), 6u);
    // A steady pulse: loudness rises on the beat more than between beats.
    double onBeat = 0, offBeat = 0;
    // A fiftieth of a second, 20 ms: short enough to catch the onset of a hit and not the notes
    // after it.
    const size_t w = synth::kSampleRate / 50;
    for (double t = 0; t + beat < synth::recipeLength(r); t += beat) {
      onBeat += rms(s, size_t(t * synth::kSampleRate), size_t(t * synth::kSampleRate) + w);
      // 0.375 of a beat lies between its quarter and its half, so the window starts away from
      // notes placed on those subdivisions.
      offBeat += rms(s, size_t((t + beat * 0.375) * synth::kSampleRate), size_t((t + beat * 0.375) * synth::kSampleRate) + w);
    }
    // Summed over the whole loop, the beats must be at least a tenth louder, so single quiet beats
    // or loud off-beats do not decide the result.
    EXPECT_GT(onBeat, offBeat * 1.1);
  }
}

}  // namespace
