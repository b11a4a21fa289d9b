/*
 * Turns JSON sound recipes into mono float samples and checks the recipes an asset folder needs.
 * Parsing goes through one Reader per recipe, which appends problems to the caller's error list
 * and carries on, so a single run can report several; the read functions fill a Recipe in place.
 * Rendering sizes a buffer from recipeLength, turns layers or sequencer steps into Note values,
 * and lets addNote mix them into that buffer before one final scaling pass. Parsing order matters:
 * some fields decide how later ones are checked. Rendering relies on the ranges that parsing
 * enforces and checks few of them again.
 */
#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string_view>

#include "platform/json_read.h"
#include "platform/plain_name.h"

namespace synth {
namespace {

using Json = nlohmann::json;

// Floors that keep every note free of clicks: a note never jumps from or to silence faster.
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.003;
// The mix is scaled down (never up) so that its loudest sample sits at this level.
constexpr double kPeakCeiling = 0.95;
// Filter coefficients follow a sweeping cutoff every this many samples.
constexpr int kFilterUpdateSamples = 16;

// ---- strict reading -------------------------------------------------------------------------

/// Reads recipe JSON, collecting every problem as "<file>: <field>: <what>".
class Reader {
 public:
  Reader(std::string file, std::vector<std::string>& errors)
      : m_file(std::move(file)), m_errors(errors) {}

  // An empty `field` stands for the recipe as a whole, and its part of the message is left out.
  void error(const std::string& field, const std::string& what) {
    m_errors.push_back(m_file + ": " + (field.empty() ? "" : field + ": ") + what);
  }
  // Compares with the count at construction, because the list may already hold problems from other
  // recipes; those must not make this one fail.
  bool failed() const { return m_errors.size() > m_startErrors; }

  static std::string join(const std::string& prefix, const std::string& key) {
    return prefix.empty() ? key : prefix + "." + key;
  }

  /// `j` must be an object with only the allowed keys.
  bool object(const Json& j, const std::string& field, std::initializer_list<std::string_view> allowed) {
    // False is returned just for a value that is no object. Unknown keys are reported but still
    // give true, so the caller goes on to read the known fields and their problems show up in the
    // same run.
    if (!j.is_object()) {
      error(field, "expected an object");
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
        std::string list;
        for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        error(join(field, it.key()), "unknown field (expected one of: " + list + ")");
      }
    }
    return true;
  }

  /// A number in [min, max]. Absent: keeps `out`, or an error when required.
  void number(const Json& obj, const std::string& prefix, const char* key, double& out, double min,
              double max, bool required = false) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) error(join(prefix, key), "missing (a number is required)");
      return;
    }
    if (!it->is_number()) {
      error(join(prefix, key), "expected a number");
      return;
    }
    double v = it->get<double>();
    // Written as a negated "inside" test so that NaN is refused too: both comparisons are false
    // for it.
    if (!(v >= min && v <= max)) {
      std::ostringstream s;
      s << "out of range (" << min << " to " << max << ")";
      error(join(prefix, key), s.str());
      return;
    }
    // Reached after all checks, so a wrong value leaves the default in `out` and later steps of
    // the parse still work with a sensible number.
    out = v;
  }

  void integer(const Json& obj, const std::string& prefix, const char* key, int& out, int min, int max,
               bool required = false) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) error(join(prefix, key), "missing (an integer is required)");
      return;
    }
    // A JSON number written as 4.0 is a float to the library and is refused here; it has to be
    // written 4.
    if (!it->is_number_integer()) {
      error(join(prefix, key), "expected an integer");
      return;
    }
    // The range is tested in 64 bits before narrowing. 4294967297 is thus out of range, where an
    // early cast to int would have turned it into 1.
    int64_t v = it->get<int64_t>();
    if (v < min || v > max) {
      error(join(prefix, key), "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
      return;
    }
    out = static_cast<int>(v);
  }

  void boolean(const Json& obj, const std::string& prefix, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_boolean()) {
      error(join(prefix, key), "expected a boolean");
      return;
    }
    out = it->get<bool>();
  }

  /// A string from a fixed set of words; returns its index, or -1 (absent or wrong).
  int choice(const Json& obj, const std::string& prefix, const char* key,
             std::initializer_list<std::string_view> words, bool required) {
    auto it = obj.find(key);
    std::string list;
    for (auto w : words) list += (list.empty() ? "" : ", ") + std::string(w);
    if (it == obj.end()) {
      if (required) error(join(prefix, key), "missing (one of: " + list + ")");
      return -1;
    }
    if (it->is_string()) {
      // The result is the position in `words`, and callers cast it to an enum. The word lists must
      // therefore keep the order of the enum's declaration; reordering either one silently swaps
      // sounds.
      int i = 0;
      for (auto w : words) {
        if (*it == w) return i;
        ++i;
      }
    }
    error(join(prefix, key), "expected one of: " + list);
    return -1;
  }

 private:
  std::string m_file;
  std::vector<std::string>& m_errors;
  // Must stay declared after m_errors: members are initialized in declaration order, and this one
  // reads through that reference.
  size_t m_startErrors = m_errors.size();
};

// Zero times are accepted here; envelopeAt raises attack and release to their floors when the
// sound is made, so the recipe keeps the value as written.
void readEnvelope(Reader& r, const Json& j, const std::string& field, Envelope& env) {
  if (!r.object(j, field, {"attack", "decay", "sustain", "release"})) return;
  r.number(j, field, "attack", env.attack, 0, 30);
  r.number(j, field, "decay", env.decay, 0, 30);
  r.number(j, field, "sustain", env.sustain, 0, 1);
  r.number(j, field, "release", env.release, 0, 30);
}

void readFilter(Reader& r, const Json& j, const std::string& field, Filter& f) {
  if (!r.object(j, field, {"type", "cutoff", "cutoffEnd", "resonance"})) return;
  int type = r.choice(j, field, "type", {"lowpass", "highpass", "bandpass"}, true);
  // The word list leaves out None, which is 0 in the enum, hence the shift by one: "lowpass" is
  // index 0 and becomes LowPass, 1.
  if (type >= 0) f.type = static_cast<FilterType>(type + 1);
  // The lower limit of 10 keeps both cutoffs positive, which addNote needs to divide one by the
  // other. An absent "cutoffEnd" stays at -1 and means a fixed cutoff.
  r.number(j, field, "cutoff", f.cutoff, 10, 20000, true);
  r.number(j, field, "cutoffEnd", f.cutoffEnd, 10, 20000);
  r.number(j, field, "resonance", f.resonance, 0.1, 20);
}

/// The tone fields common to effect layers and instruments; `extra` are the caller's own keys.
void readTone(Reader& r, const Json& j, const std::string& field, Tone& tone) {
  int wave = r.choice(j, field, "wave", {"sine", "square", "triangle", "saw", "noise"}, true);
  if (wave >= 0) tone.wave = static_cast<Wave>(wave);
  r.number(j, field, "duty", tone.duty, 0.05, 0.95);
  r.number(j, field, "gain", tone.gain, 0, 4);
  // Presence is tested first because operator[] on a const json object has undefined behavior for
  // a key that does not exist.
  if (j.contains("envelope")) readEnvelope(r, j["envelope"], Reader::join(field, "envelope"), tone.envelope);
  if (j.contains("filter")) readFilter(r, j["filter"], Reader::join(field, "filter"), tone.filter);
  if (j.contains("vibrato")) {
    const Json& v = j["vibrato"];
    std::string vf = Reader::join(field, "vibrato");
    if (r.object(v, vf, {"rate", "depth"})) {
      r.number(v, vf, "rate", tone.vibratoRate, 0, 50, true);
      r.number(v, vf, "depth", tone.vibratoDepth, 0, 12, true);
    }
  }
  // integer() writes an int while the field is unsigned, so the value takes a detour through a
  // local. The limit of 1 << 30 fits both types, and an absent key brings the default back
  // unchanged.
  int seed = static_cast<int>(tone.seed);
  r.integer(j, field, "seed", seed, 0, 1 << 30);
  tone.seed = static_cast<uint32_t>(seed);
}

void readLayer(Reader& r, const Json& j, const std::string& field, Layer& layer) {
  if (!r.object(j, field, {"wave", "duty", "gain", "envelope", "filter", "vibrato", "seed", "start",
                           "duration", "freq", "freqEnd", "sweepTime", "curve"}))
    return;
  // Has to come before the pitch fields, since the wave decides their rules: noise may leave out
  // "freq" or set it to 0, while the other waves need 1 to 20000.
  readTone(r, j, field, layer.tone);
  r.number(j, field, "start", layer.start, 0, 60);
  r.number(j, field, "duration", layer.duration, 0, 60, true);
  bool noise = layer.tone.wave == Wave::Noise;
  r.number(j, field, "freq", layer.freq, noise ? 0 : 1, 20000, !noise);
  r.number(j, field, "freqEnd", layer.freqEnd, 1, 20000);
  // freqEnd is above 0 here just when a valid one was given. This catches noise with an end pitch
  // but no start, which has nothing to glide from.
  if (layer.freqEnd > 0 && layer.freq <= 0)
    r.error(Reader::join(field, "freqEnd"), "needs a \"freq\" to sweep from");
  r.number(j, field, "sweepTime", layer.sweepTime, 0.001, 60);
  int curve = r.choice(j, field, "curve", {"exp", "linear"}, false);
  if (curve >= 0) layer.curve = static_cast<SweepCurve>(curve);
}

void readInstrument(Reader& r, const Json& j, const std::string& field, Instrument& inst) {
  if (!r.object(j, field, {"wave", "duty", "gain", "envelope", "filter", "vibrato", "seed", "freq", "bend"}))
    return;
  readTone(r, j, field, inst.tone);
  // Optional at this point, as melodic voices never use it. readPattern complains if an "x" step
  // needs it and it is still 0.
  r.number(j, field, "freq", inst.freq, 1, 20000);
  if (j.contains("bend")) {
    const Json& b = j["bend"];
    std::string bf = Reader::join(field, "bend");
    if (r.object(b, bf, {"semitones", "time"})) {
      r.number(b, bf, "semitones", inst.bendSemitones, -48, 48, true);
      r.number(b, bf, "time", inst.bendTime, 0.001, 2, true);
    }
  }
}

/// A pattern string: exactly `steps` space-separated steps.
void readPattern(Reader& r, const Json& j, const std::string& field, const Instrument& inst, int steps,
                 std::vector<Step>& out) {
  if (!j.is_string()) {
    r.error(field, "expected a string of steps");
    return;
  }
  // Stream extraction splits on any run of whitespace, so extra spaces that line up columns do not
  // count as steps. "A2 - . ." gives four steps, an empty string none.
  std::istringstream in(j.get<std::string>());
  std::string token;
  int index = 0;
  while (in >> token) {
    Step s;
    if (token == ".") {
      s.kind = Step::Kind::Rest;
    } else if (token == "-") {
      // Carries no pitch. renderMusic counts holds that follow a note, so a hold after a rest, or
      // at the very start of the song, is silent.
      s.kind = Step::Kind::Hold;
    } else if (token == "x") {
      s.kind = Step::Kind::Note;
      s.freq = inst.freq;
      if (inst.freq <= 0) r.error(field, "step " + std::to_string(index + 1) + " is a hit \"x\" but the instrument has no \"freq\"");
    } else {
      double f = noteFrequency(token);
      if (f <= 0) {
        r.error(field, "step " + std::to_string(index + 1) + " \"" + token +
                           "\" is not a note (C4, F#3, Bb2), a hit x, a hold - or a rest .");
      }
      s.kind = Step::Kind::Note;
      s.freq = f;
    }
    // A bad step is stored and counted as well, so one misspelled note does not also cause a wrong
    // step count below.
    out.push_back(s);
    ++index;
  }
  if (index != steps)
    r.error(field, "has " + std::to_string(index) + " steps, expected " + std::to_string(steps) + " (stepsPerPattern)");
}

void readVoice(Reader& r, const Json& j, const std::string& field, int steps, Voice& voice) {
  if (!r.object(j, field, {"name", "instrument", "patterns"})) return;
  if (auto it = j.find("name"); it == j.end()) {
    r.error(Reader::join(field, "name"), "missing (a string is required)");
  } else if (!it->is_string()) {
    r.error(Reader::join(field, "name"), "expected a string");
  } else {
    voice.name = it->get<std::string>();
  }
  // The instrument is read before the patterns because each "x" step copies its "freq" while the
  // pattern is parsed.
  if (auto it = j.find("instrument"); it == j.end())
    r.error(Reader::join(field, "instrument"), "missing (an object is required)");
  else
    readInstrument(r, *it, Reader::join(field, "instrument"), voice.instrument);
  auto it = j.find("patterns");
  std::string pf = Reader::join(field, "patterns");
  if (it == j.end()) {
    r.error(pf, "missing (an object of pattern strings is required)");
    return;
  }
  if (!it->is_object()) {
    r.error(pf, "expected an object of pattern strings");
    return;
  }
  // Indexing the map creates the entry before the pattern is parsed. A pattern with errors
  // therefore still counts as defined when readMusic compares names with the order.
  for (auto p = it->begin(); p != it->end(); ++p)
    readPattern(r, p.value(), Reader::join(pf, p.key()), voice.instrument, steps, voice.patterns[p.key()]);
}

void readEffect(Reader& r, const Json& j, Recipe& out) {
  if (!r.object(j, "", {"kind", "gain", "loop", "length", "layers"})) return;
  r.number(j, "", "gain", out.gain, 0, 4);
  r.boolean(j, "", "loop", out.loop);
  // "loop" must already be read, because it makes "length" mandatory. Without a loop, an absent
  // length stays negative and recipeLength works it out from the layers.
  r.number(j, "", "length", out.length, 0.01, 120, out.loop);
  auto it = j.find("layers");
  if (it == j.end()) {
    r.error("layers", "missing (an array of layers is required)");
    return;
  }
  if (!it->is_array() || it->empty()) {
    r.error("layers", "expected a non-empty array of layers");
    return;
  }
  out.layers.resize(it->size());
  for (size_t i = 0; i < it->size(); ++i)
    readLayer(r, (*it)[i], "layers[" + std::to_string(i) + "]", out.layers[i]);
}

void readMusic(Reader& r, const Json& j, Recipe& out) {
  if (!r.object(j, "", {"kind", "gain", "tempo", "stepsPerBeat", "stepsPerPattern", "order", "voices"})) return;
  r.number(j, "", "gain", out.gain, 0, 4);
  r.number(j, "", "tempo", out.tempo, 20, 400, true);
  r.integer(j, "", "stepsPerBeat", out.stepsPerBeat, 1, 16);
  // Read before the voices, whose patterns are measured against it. If it is missing or wrong, the
  // default of 16 stays and the patterns are checked against that.
  r.integer(j, "", "stepsPerPattern", out.stepsPerPattern, 1, 256, true);
  out.loop = true;  // music always loops
  auto order = j.find("order");
  if (order == j.end()) {
    r.error("order", "missing (an array of pattern names is required)");
  } else if (!order->is_array() || order->empty()) {
    r.error("order", "expected a non-empty array of pattern names");
  } else {
    for (size_t i = 0; i < order->size(); ++i) {
      if (!(*order)[i].is_string())
        r.error("order[" + std::to_string(i) + "]", "expected a pattern name string");
      else
        out.order.push_back((*order)[i].get<std::string>());
    }
  }
  auto voices = j.find("voices");
  if (voices == j.end()) {
    r.error("voices", "missing (an array of voices is required)");
    return;
  }
  if (!voices->is_array() || voices->empty()) {
    r.error("voices", "expected a non-empty array of voices");
    return;
  }
  out.voices.resize(voices->size());
  for (size_t i = 0; i < voices->size(); ++i)
    readVoice(r, (*voices)[i], "voices[" + std::to_string(i) + "]", out.stepsPerPattern, out.voices[i]);

  // Pattern names must meet: a voice's pattern that the order never plays is a typo, and so is an
  // order entry that no voice defines. A voice without one of the played patterns rests through it.
  for (size_t i = 0; i < out.voices.size(); ++i)
    for (auto& [name, steps] : out.voices[i].patterns)
      if (std::find(out.order.begin(), out.order.end(), name) == out.order.end())
        r.error("voices[" + std::to_string(i) + "].patterns." + name, "is never played (not in \"order\")");
  for (size_t i = 0; i < out.order.size(); ++i) {
    bool defined = std::any_of(out.voices.begin(), out.voices.end(),
                               [&](const Voice& v) { return v.patterns.count(out.order[i]) > 0; });
    if (!defined) r.error("order[" + std::to_string(i) + "]", "pattern \"" + out.order[i] + "\" is defined by no voice");
  }
}

// ---- synthesis ------------------------------------------------------------------------------

/// Anti-aliasing correction for the jumps of square and saw waves.
double polyBlep(double t, double dt) {
  // `t` is the phase since the jump and `dt` the phase covered by one sample. Only the sample on
  // either side of a jump is bent, toward the middle of the step. With dt 0.01 and t 0.005 the
  // result is -0.25, which lifts a saw from -0.99 to -0.74. A dt of 0 enters neither branch, so
  // nothing is divided by it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

/// Small deterministic noise source (the same recipe always sounds the same).
class Noise {
 public:
  explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {}
  // Each shift works on the result of the one before, so changing their order or widths would
  // change the sound of all noise recipes. The last line maps the 32-bit state to -1..1.
  double next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return (m_state / 4294967295.0) * 2 - 1;
  }

 private:
  uint32_t m_state;
};

/// Zero-delay-feedback state-variable filter: stays stable while its cutoff moves.
class Svf {
 public:
  // The cutoff is held to 0.45 of the sample rate, 19845 Hz, because tan runs off to infinity at
  // half the rate and recipes may ask for 20000. Only coefficients change here; the filter's
  // memory is left alone, so a moving cutoff causes no restart.
  void set(double cutoff, double q) {
    double g = std::tan(std::numbers::pi * std::min(cutoff, kSampleRate * 0.45) / kSampleRate);
    m_k = 1 / q;
    m_a1 = 1 / (1 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
  }
  // Needs set() to have run, as the coefficients start at 0. One pass yields the band-pass (v1)
  // and low-pass (v2) outputs together, and the high-pass is what remains of the input.
  double process(double v0, FilterType type) {
    double v3 = v0 - m_ic2;
    double v1 = m_a1 * m_ic1 + m_a2 * v3;
    double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    // The two memories are updated after v1 and v2 are both known, since each of those is computed
    // from the previous sample's state.
    m_ic1 = 2 * v1 - m_ic1;
    m_ic2 = 2 * v2 - m_ic2;
    switch (type) {
      case FilterType::LowPass: return v2;
      case FilterType::HighPass: return v0 - m_k * v1 - v2;
      case FilterType::BandPass: return v1;
      case FilterType::None: break;
    }
    return v0;
  }

 private:
  double m_k = 1, m_a1 = 0, m_a2 = 0, m_a3 = 0, m_ic1 = 0, m_ic2 = 0;
};

// `gate` is the time the note is let go and `t` the time since it began, both in seconds. With
// attack 0.005, decay 0.05 and sustain 0.7, t = 0.03 is halfway down the decay: 0.7 + 0.3 * 0.25 =
// 0.775.
double envelopeAt(const Envelope& e, double gate, double t) {
  double attack = std::max(e.attack, kMinAttack);
  auto held = [&](double x) {
    if (x < attack) return x / attack;
    // With a decay of 0 this range is empty, so the division by e.decay is never reached.
    if (x < attack + e.decay) {
      double u = 1 - (x - attack) / e.decay;
      return e.sustain + (1 - e.sustain) * u * u;  // fast at first, like a struck string
    }
    return e.sustain;
  };
  if (t < gate) return held(t);
  double release = std::max(e.release, kMinRelease);
  double u = 1 - (t - gate) / release;
  // The release falls from the level actually reached at the gate, not from `sustain`. A gate of
  // 0.002 within an attack of 0.005 lets go at 0.4, so a very short note fades without first
  // jumping to another level.
  return u <= 0 ? 0 : held(gate) * u * u;
}

// Uses the same floor as envelopeAt, so lengths computed from it cover the whole fade. If the two
// differed, tails would be cut short.
double releaseOf(const Tone& t) { return std::max(t.envelope.release, kMinRelease); }

/// One sounding note: a pitch glide from f0 to f1 over `sweep` seconds, held for `gate` seconds.
struct Note {
  // Borrowed from the recipe being rendered, which has to outlive the addNote call.
  const Tone* tone;
  // An f0 of 0 means no pitch; noise then draws a new value for each sample. A sweep of 0 or less
  // goes straight to f1.
  double f0, f1, sweep;
  SweepCurve curve;
  double gate;
  double amplitude;
  int64_t startSample;
  uint32_t seed;
};

/// Adds a note into `out`; with `wrap`, samples past the end continue at the start.
void addNote(const Note& n, std::vector<float>& out, bool wrap) {
  const Tone& tone = *n.tone;
  const int64_t size = static_cast<int64_t>(out.size());
  // An empty buffer has no room for sound, and the wrap below would take a remainder by zero.
  if (size == 0) return;
  const double length = n.gate + releaseOf(tone);
  const int64_t count = static_cast<int64_t>(std::ceil(length * kSampleRate));
  const double dt = 1.0 / kSampleRate;
  Noise noise(n.seed);
  Svf filter;
  const bool filtered = tone.filter.type != FilterType::None;
  const double cut0 = tone.filter.cutoff;
  const double cut1 = tone.filter.cutoffEnd > 0 ? tone.filter.cutoffEnd : cut0;
  double phase = 0;
  double held = noise.next();  // sample-and-hold value of pitched noise
  // An exponential sweep multiplies the pitch by the same ratio every sample: one power for the
  // note instead of one per sample.
  const bool exponential = n.f0 > 0 && n.curve == SweepCurve::Exponential && n.sweep > 0;
  // For a fall from 880 to 440 Hz over 0.1 s this is the 4410th root of 0.5, so 4410
  // multiplications halve the pitch.
  const double ratio = exponential ? std::pow(n.f1 / n.f0, dt / n.sweep) : 1;
  double swept = n.f0;
  for (int64_t i = 0; i < count; ++i) {
    // Taken before the multiplication, so the first sample plays exactly f0. The advance sits
    // above the exits of the loop body to keep `swept` in step with `i`.
    const double sweptNow = swept;
    swept *= ratio;
    int64_t index = n.startSample + i;
    if (wrap) {
      // In a buffer of 100 samples, a note starting at 90 puts its sample 15 at index 5. A note
      // longer than the buffer goes round again and adds to itself.
      index %= size;
    } else if (index >= size) {
      break;
    }
    if (index < 0) continue;
    const double t = i * dt;
    // Once this reaches 1 the pitch is taken as f1 itself, not the running product, so rounding
    // from many multiplications does not linger in the held note.
    double progress = n.sweep > 0 ? std::min(t / n.sweep, 1.0) : 1.0;
    double f = 0;
    if (n.f0 > 0)
      f = n.curve == SweepCurve::Linear ? n.f0 + (n.f1 - n.f0) * progress
          : progress >= 1               ? n.f1
          : exponential                 ? sweptNow
                                        : n.f0;
    // The depth is in semitones, so dividing by 12 gives octaves for exp2. A depth of 1 moves 440
    // Hz up to about 466 and down to about 415.
    if (tone.vibratoDepth > 0)
      f *= std::exp2(tone.vibratoDepth / 12 * std::sin(2 * std::numbers::pi * tone.vibratoRate * t));
    const double step = f * dt;
    double v = 0;
    switch (tone.wave) {
      case Wave::Sine: v = std::sin(2 * std::numbers::pi * phase); break;
      case Wave::Triangle: {
        // The quarter-period shift makes the triangle start at 0 and rise, as the sine does: phase
        // 0 gives 0, phase 0.25 gives 1.
        double p = phase + 0.25;
        p -= std::floor(p);
        v = 1 - 4 * std::abs(p - 0.5);
        break;
      }
      case Wave::Saw: v = 2 * phase - 1 - polyBlep(phase, step); break;
      case Wave::Square: {
        // The phase measured from the falling edge: with duty 0.25 it is 0 when `phase` is 0.25.
        // The rising edge at 0 adds its correction and the falling one subtracts it.
        double p2 = phase + 1 - tone.duty;
        p2 -= std::floor(p2);
        v = (phase < tone.duty ? 1 : -1) + polyBlep(phase, step) - polyBlep(p2, step);
        break;
      }
      case Wave::Noise: v = f > 0 ? held : noise.next(); break;
    }
    phase += step;
    if (phase >= 1) {
      phase -= std::floor(phase);
      // Pitched noise draws one value per period and holds it between: at 441 Hz each value lasts
      // about 100 samples.
      if (tone.wave == Wave::Noise) held = noise.next();
    }
    if (filtered) {
      // Also true for the first sample, which gives the filter its coefficients before its first
      // use. The cutoff moves by equal ratios over the whole note, release included: from 4000 to
      // 1000 Hz it passes 2000 halfway.
      if (i % kFilterUpdateSamples == 0) {
        double c = cut0 * std::pow(cut1 / cut0, std::min(t / length, 1.0));
        filter.set(c, tone.filter.resonance);
      }
      v = filter.process(v, tone.filter.type);
    }
    out[index] += static_cast<float>(v * envelopeAt(tone.envelope, n.gate, t) * tone.gain * n.amplitude);
  }
}

void renderEffect(const Recipe& r, std::vector<float>& out) {
  uint32_t serial = 0;
  for (const Layer& layer : r.layers) {
    Note n;
    n.tone = &layer.tone;
    n.f0 = layer.freq;
    n.f1 = layer.freqEnd > 0 ? layer.freqEnd : layer.freq;
    // Without a sweep time the glide lasts through the release too, so the pitch is still moving
    // while the layer fades.
    n.sweep = layer.sweepTime > 0 ? layer.sweepTime : layer.duration + releaseOf(layer.tone);
    n.curve = layer.curve;
    n.gate = layer.duration;
    n.amplitude = 1;
    n.startSample = std::lround(layer.start * kSampleRate);
    // Adding a multiple of the layer's index keeps layers with the same seed from making identical
    // noise: two layers with the default seed 1 get 1 and 7920.
    n.seed = layer.tone.seed + 7919 * serial++;
    if (n.f0 <= 0) n.f0 = n.f1 = 0;  // white noise: no pitch
    addNote(n, out, r.loop);
  }
}

// At tempo 120 with 4 steps per beat, one step is 60 / 120 / 4 = 0.125 s and a 16-step pattern
// lasts 2 s.
double stepSeconds(const Recipe& r) { return 60.0 / r.tempo / r.stepsPerBeat; }

void renderMusic(const Recipe& r, std::vector<float>& out) {
  const double stepDur = stepSeconds(r);
  for (size_t vi = 0; vi < r.voices.size(); ++vi) {
    const Voice& voice = r.voices[vi];
    // The whole song for this voice, pattern after pattern (missing patterns rest).
    std::vector<Step> song;
    // Joining the patterns into one list lets a hold at the start of a pattern carry on the last
    // note of the one before. Missing patterns must still add their rests, or later ones would
    // start early.
    for (const std::string& name : r.order) {
      auto it = voice.patterns.find(name);
      if (it == voice.patterns.end())
        song.insert(song.end(), r.stepsPerPattern, Step{});
      else
        song.insert(song.end(), it->second.begin(), it->second.end());
    }
    const Instrument& inst = voice.instrument;
    for (size_t i = 0; i < song.size(); ++i) {
      if (song[i].kind != Step::Kind::Note) continue;
      // Counts the note's own step plus the holds after it: "A2 - . ." sounds for two steps. The
      // count stops at the end of the song, so a hold on the very first step does not extend the
      // last note.
      size_t held = 1;
      while (i + held < song.size() && song[i + held].kind == Step::Kind::Hold) ++held;
      Note n;
      n.tone = &inst.tone;
      n.f1 = song[i].freq;
      // The bend is the offset at the start: with 12 semitones and a 50 Hz note, the pitch falls
      // from 100 to 50 Hz within bendTime. A bend of 0 makes f0 equal f1.
      n.f0 = song[i].freq * std::pow(2.0, inst.bendSemitones / 12);
      n.sweep = inst.bendTime;
      n.curve = SweepCurve::Exponential;
      n.gate = held * stepDur;
      n.amplitude = 1;
      // Exact sample of the step, so the song length is a whole number of steps on the grid.
      n.startSample = std::lround(i * stepDur * kSampleRate);
      // Mixing in the step and voice indexes gives repeated noise hits different noise, while the
      // same song still renders the same way each time.
      n.seed = inst.tone.seed + static_cast<uint32_t>(i * 131 + vi * 7);
      addNote(n, out, true);
    }
  }
}

/// Walks scene and template JSON for AudioSource clip paths: components as {"type": ..} entries
/// of an array, or keyed by type name in an override object.
void collectClipPaths(const Json& j, std::vector<std::string>& paths) {
  // Descends into each value of objects and arrays, so nested entities are found at any depth. A
  // clipPath that is no string is passed over without a message.
  if (j.is_object()) {
    bool isSource = j.contains("type") && j["type"] == "AudioSource";
    if (isSource && j.contains("clipPath") && j["clipPath"].is_string())
      paths.push_back(j["clipPath"].get<std::string>());
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "AudioSource" && it->is_object() && it->contains("clipPath") &&
          (*it)["clipPath"].is_string())
        paths.push_back((*it)["clipPath"].get<std::string>());
      collectClipPaths(it.value(), paths);
    }
  } else if (j.is_array()) {
    for (auto& e : j) collectClipPaths(e, paths);
  }
}

}  // namespace

// ---- public -------------------------------------------------------------------------------

double noteFrequency(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  // The longest form has four characters, such as "C#-1"; the shortest is a letter and one digit.
  if (name.size() < 2 || name.size() > 4) return -1;
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i >= name.size()) return -1;
  int octave = 0;
  bool negative = false;
  if (name[i] == '-') {
    negative = true;
    ++i;
  }
  // Exactly one digit may remain, so octaves run from -9 to 9. The position test comes first and
  // also refuses a name that ends after the minus sign.
  if (i != name.size() - 1 || name[i] < '0' || name[i] > '9') return -1;
  octave = (name[i] - '0') * (negative ? -1 : 1);
  // For "Bb2" the semitone is 11 - 1 = 10, so this is 3 * 12 + 10 = 46, about 116.5 Hz. An
  // accidental may cross the octave: "Cb4" gives 59, the same as "B3".
  int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool parseRecipe(const nlohmann::json& json, const std::string& fileLabel, Recipe& out,
                 std::vector<std::string>& errors) {
  Reader r(fileLabel, errors);
  // Earlier contents of `out` are dropped even if parsing fails. After a false result it may be
  // partly filled and should not be rendered.
  out = Recipe{};
  out.file = fileLabel;
  if (!json.is_object()) {
    r.error("", "a recipe must be a JSON object");
    return false;
  }
  int kind = r.choice(json, "", "kind", {"effect", "music"}, true);
  if (kind == 0) {
    out.kind = Recipe::Kind::Effect;
    readEffect(r, json, out);
  } else if (kind == 1) {
    out.kind = Recipe::Kind::Music;
    readMusic(r, json, out);
  }
  return !r.failed() && kind >= 0;
}

bool loadRecipe(const std::filesystem::path& file, Recipe& out, std::vector<std::string>& errors) {
  const std::string label = file.generic_string();
  JsonRead read = readJson(file, label);
  if (!read.ok()) {
    // A missing file gets its message here; for other failures the text from readJson is passed on
    // as it is.
    errors.push_back(read.missing ? label + ": cannot read the recipe file (missing or unreadable)" : read.error);
    return false;
  }
  return parseRecipe(read.value, label, out, errors);
}

double recipeLength(const Recipe& r) {
  // An order of 3 patterns of 16 steps at 0.125 s gives 6 s. Tails of the last notes are not
  // added, since they wrap to the start.
  if (r.kind == Recipe::Kind::Music)
    return static_cast<double>(r.order.size()) * r.stepsPerPattern * stepSeconds(r);
  if (r.length > 0) return r.length;
  double end = 0;
  // The layer that ends last decides, release included: start 0.1, duration 0.12 and release 0.06
  // end at 0.28 s.
  for (const Layer& l : r.layers) end = std::max(end, l.start + l.duration + releaseOf(l.tone));
  return end;
}

std::vector<float> render(const Recipe& r) {
  std::vector<float> out(static_cast<size_t>(std::lround(recipeLength(r) * kSampleRate)), 0.0f);
  if (r.kind == Recipe::Kind::Music)
    renderMusic(r, out);
  else
    renderEffect(r, out);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  double scale = r.gain;
  // The recipe's gain applies unless it would pass the ceiling. A peak of 2 with gain 0.8 would
  // reach 1.6, so the scale becomes 0.475 and the peak 0.95. A silent buffer never gets here, so
  // there is no division by 0.
  if (peak * scale > kPeakCeiling) scale = kPeakCeiling / peak;
  for (float& s : out) s = static_cast<float>(s * scale);
  return out;
}

std::filesystem::path recipeFileFor(const std::filesystem::path& assetsDir, const std::string& path,
                                    std::string& why) {
  std::vector<std::string> segments;
  size_t begin = 0;
  while (true) {
    size_t slash = path.find('/', begin);
    segments.push_back(path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin));
    if (slash == std::string::npos) break;
    begin = slash + 1;
  }
  // Checked before the "Sound" prefix, so a path with both problems reports this one. An empty
  // result means refusal, with the reason in `why`.
  if (!isPlainPath(path)) {
    why = "\"" + path + "\" is not a resource path (segments of letters, digits and _ only)";
    return {};
  }
  if (segments.size() < 2 || segments[0] != "Sound") {
    why = "\"" + path + "\" is not a sound resource (expected \"Sound/<name>\")";
    return {};
  }
  // The leading "Sound" is replaced by the lower-case folder name, and further segments become
  // subfolders. Whether the file exists is left to the caller.
  std::filesystem::path file = assetsDir / "sound";
  for (size_t i = 1; i < segments.size(); ++i) file /= segments[i];
  file += ".json";
  return file;
}

std::vector<std::string> validateSoundAssets(const std::filesystem::path& assetsDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> errors;
  const fs::path soundDir = assetsDir / "sound";
  std::error_code ec;
  // No sound folder is fine for a set of assets that names no clip (the clip check below).
  std::vector<fs::path> files;
  if (fs::is_directory(soundDir, ec))
    for (auto& entry : fs::recursive_directory_iterator(soundDir, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory iteration has no set order; sorting keeps the messages in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    // The parsed recipe is thrown away; what counts here is the errors that loading adds. An empty
    // list at the end means no problem was found.
    Recipe r;
    loadRecipe(f, r, errors);
  }

  // Every clip a scene or template names must have its recipe.
  std::vector<fs::path> dataFiles;
  for (const char* sub : {"scenes", "templates"}) {
    if (!fs::is_directory(assetsDir / sub, ec)) continue;
    for (auto& entry : fs::recursive_directory_iterator(assetsDir / sub, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") dataFiles.push_back(entry.path());
  }
  std::sort(dataFiles.begin(), dataFiles.end());
  for (auto& f : dataFiles) {
    JsonRead read = readJson(f);
    if (!read.ok()) continue;  // the scene loader reports malformed files
    const Json& j = read.value;
    std::vector<std::string> paths;
    collectClipPaths(j, paths);
    for (auto& p : paths) {
      // An empty clipPath counts as a source without a clip, not as an error.
      if (p.empty()) continue;
      std::string why;
      fs::path recipe = recipeFileFor(assetsDir, p, why);
      if (recipe.empty())
        errors.push_back(f.generic_string() + ": AudioSource clipPath: " + why);
      else if (!fs::is_regular_file(recipe, ec))
        errors.push_back(f.generic_string() + ": AudioSource clipPath: \"" + p + "\" has no recipe (" +
                         recipe.generic_string() + ")");
    }
  }
  return errors;
}

}  // namespace synth
