// Sound recipes: small JSON descriptions of every sound of the game, turned into PCM here.
//
// Two kinds of recipe live in assets/sound/<name>.json:
//
//   effect — layers of tones, each an oscillator with a pitch sweep, an ADSR envelope and a filter,
//            placed at a start time and summed:
//     { "kind": "effect", "gain": 0.8,
//       "layers": [ { "wave": "square", "freq": 880, "freqEnd": 440, "duration": 0.12,
//                     "envelope": { "attack": 0.002, "decay": 0.04, "sustain": 0.5,
//                                   "release": 0.06 },
//                     "filter": { "type": "lowpass", "cutoff": 3000 } } ] }
//
//   music  — a step sequencer: voices (melody, bass, drums) play note patterns in a song order:
//     { "kind": "music", "tempo": 112, "stepsPerBeat": 4, "stepsPerPattern": 16,
//       "order": ["A", "A", "B"],
//       "voices": [ { "name": "bass", "instrument": { "wave": "triangle" },
//                     "patterns": { "A": "A2 - . . E2 - . . ...", "B": "..." } } ] }
//
// Pattern steps, separated by spaces: a note ("C4", "F#3", "Bb2"), "x" (a hit at the instrument's
// own "freq", for drums), "-" (hold the previous note one more step) or "." (rest).
//
// Output is mono float PCM in -1..1 at 44.1 kHz. Music and effects marked "loop" wrap the tails
// of their last notes around to the start, so the loop seam is continuous (no click).
// Recipes are strict: missing files, malformed JSON, unknown fields, wrong types and values out of
// range are all errors naming the file and the field.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };
enum class SweepCurve { Exponential, Linear };

/// Gate-based ADSR, seconds: attack, decay to `sustain` (0..1) while the note is held, then
/// release to silence after the gate closes. Attack and release have small floors (1 ms, 3 ms)
/// so that no note starts or ends with a click.
struct Envelope {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.05;
};

/// A state-variable filter; the cutoff (Hz) may sweep to `cutoffEnd` over the sound.
struct Filter {
  FilterType type = FilterType::None;
  double cutoff = 1000;
  double cutoffEnd = -1;  ///< < 0: no sweep
  double resonance = 0.707;  ///< Q
};

/// What an oscillator sounds like, shared by effect layers and music instruments.
struct Tone {
  Wave wave = Wave::Sine;
  double duty = 0.5;  ///< square waves: the high part of a period, 0.05..0.95
  double gain = 1;
  Envelope envelope;
  Filter filter;
  double vibratoRate = 0;   ///< Hz
  double vibratoDepth = 0;  ///< semitones
  uint32_t seed = 1;        ///< noise
};

/// One layer of an effect: a tone from `start` for `duration` seconds (plus its release).
struct Layer {
  Tone tone;
  double start = 0;
  double duration = 0.1;
  /// Pitch in Hz. Noise with freq 0 is white; with a freq it is sample-and-hold noise (rumble).
  double freq = 0;
  double freqEnd = -1;   ///< < 0: no sweep
  double sweepTime = -1; ///< < 0: over the whole layer
  SweepCurve curve = SweepCurve::Exponential;
};

/// A music voice's instrument: its tone, plus drum-style hits and pitch bends.
struct Instrument {
  Tone tone;
  double freq = 0;            ///< pitch of an "x" hit
  double bendSemitones = 0;   ///< each note starts this far off and glides to its pitch
  double bendTime = 0;        ///< seconds of the glide
};

struct Step {
  enum class Kind { Rest, Hold, Note } kind = Kind::Rest;
  double freq = 0;
};

struct Voice {
  std::string name;
  Instrument instrument;
  std::map<std::string, std::vector<Step>> patterns;
};

struct Recipe {
  enum class Kind { Effect, Music } kind = Kind::Effect;
  std::string file;  ///< for messages
  double gain = 1;
  bool loop = false;
  double length = -1;  ///< effects: fixed length (required for loops); < 0: from the layers
  std::vector<Layer> layers;
  // music
  double tempo = 120;
  int stepsPerBeat = 4;
  int stepsPerPattern = 16;
  std::vector<std::string> order;
  std::vector<Voice> voices;
};

/// Parses a recipe. Every problem goes to `errors` as "<file>: <field>: <what>"; returns false on
/// any. `fileLabel` is the name used in messages.
bool parseRecipe(const nlohmann::json& json, const std::string& fileLabel, Recipe& out,
                 std::vector<std::string>& errors);
/// Reads and parses a recipe file (missing or malformed files are errors too).
bool loadRecipe(const std::filesystem::path& file, Recipe& out, std::vector<std::string>& errors);

/// Seconds of sound the recipe makes (no synthesis needed).
double recipeLength(const Recipe& recipe);
/// The samples: mono, -1..1, kSampleRate, exactly round(recipeLength × rate) long.
std::vector<float> render(const Recipe& recipe);

/// Frequency of a note name ("A4" = 440 Hz, "C#5", "Bb2"); < 0 when it is not a note.
double noteFrequency(const std::string& name);

/// Checks every recipe under assets/sound/, and that every clip path named by an AudioSource in
/// the scenes and templates has a recipe.
std::vector<std::string> validateSoundAssets(const std::filesystem::path& assetsDir);

/// "Sound/on_switch2" → <assets>/sound/on_switch2.json. Segments are [A-Za-z0-9_]+ and the first
/// is "Sound"; anything else is refused (empty result) with the reason in `why`.
std::filesystem::path recipeFileFor(const std::filesystem::path& assetsDir, const std::string& path,
                                    std::string& why);

}  // namespace synth
