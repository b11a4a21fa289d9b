/*
 * Loads clips on demand and keeps the playing state of sources by engine time, while the output is
 * merely told about changes. A source registers in attached(); from then on play, pause and stop
 * update its own fields first and then pass the command to the output if there is one. Clips stay
 * until the system is destroyed, because sources and the synthesis queue refer to them by address.
 * Samples may arrive later than the clip itself, and update() then starts the sources still
 * playing it.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/audio/sound_synth.h"
#include "platform/trace.h"
#include "platform/validation.h"

namespace {
// `pinfall validate` checks every recipe and every clip path the scenes and templates name.
const bool kValidatorRegistered = (extraValidators().push_back([] {
  return synth::validateSoundAssets(Engine::current().config().assetsDir);
}), true);
}  // namespace

// ---- AudioSystem ----------------------------------------------------------------------------

AudioSystem::AudioSystem(Engine& engine) : m_engine(engine) {}

AudioSystem::~AudioSystem() {
  // Sources may be torn down after the system (the scene goes last): let them know.
  for (AudioSource* s : m_sources) s->m_system = nullptr;
  m_output.reset();
}

const AudioClip* AudioSystem::clip(const std::string& path) {
  if (auto it = m_clips.find(path); it != m_clips.end()) return it->second.get();
  if (m_refused.count(path)) return nullptr;

  std::string why;
  std::filesystem::path file = synth::recipeFileFor(m_engine.config().assetsDir, path, why);
  if (file.empty()) {
    // Remembered so that a bad path is logged once and not looked up again; a recipe added while
    // the program runs is not noticed.
    m_refused.insert(path);
    debugLog("audio: refused clip " + why);
    return nullptr;
  }
  synth::Recipe recipe;
  std::vector<std::string> errors;
  if (!synth::loadRecipe(file, recipe, errors)) {
    m_refused.insert(path);
    debugLog("audio: no clip \"" + path + "\": " + errors.front());
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->path = path;
  clip->sampleRate = synth::kSampleRate;
  clip->lengthSeconds = synth::recipeLength(recipe);
  AudioClip* made = m_clips.emplace(path, std::move(clip)).first->second.get();
  if (synthesize()) synthesizeClip(*made, std::move(recipe));
  return made;
}

// For clips loaded while no output was plugged in: just the length was kept then, so the recipe is
// read again. Clips with samples or already in the queue are skipped.
void AudioSystem::fillSamples(AudioClip& clip) {
  if (!clip.samples.empty() || m_synth.queued(&clip)) return;
  std::string why;
  synth::Recipe recipe;
  std::vector<std::string> errors;
  std::filesystem::path file = synth::recipeFileFor(m_engine.config().assetsDir, clip.path, why);
  if (!file.empty() && synth::loadRecipe(file, recipe, errors)) synthesizeClip(clip, std::move(recipe));
}

void AudioSystem::synthesizeClip(AudioClip& clip, synth::Recipe recipe) {
  if (m_background) m_synth.add(&clip, std::move(recipe));
  else clip.samples = synth::render(recipe);
}

void AudioSystem::update() {
  if (m_background) startWaitingSources(m_synth.collect());
}

void AudioSystem::finishSynthesis() { startWaitingSources(m_synth.finishAll()); }

// isPlaying() leaves out sources that were stopped or whose length ran out while the samples were
// being made. The others start at the beginning of the clip, although their clock has run since
// play().
void AudioSystem::startWaitingSources(const std::vector<AudioClip*>& ready) {
  if (ready.empty() || !m_output) return;
  for (AudioSource* s : m_sources)
    for (AudioClip* c : ready)
      if (s->m_clip == c && s->isPlaying()) m_output->play(*s);
}

void AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
  m_output = std::move(output);
  if (!m_output) return;
  // Both flags are kept even without a device, and they are applied before any source starts so
  // that nothing sounds on a device that should be silent.
  if (m_outputPaused) m_output->pauseDevice(true);
  if (m_outputHeld) m_output->holdAll(true);
  for (auto& [path, clip] : m_clips) fillSamples(*clip);
  for (AudioSource* s : m_sources)
    if (s->isPlaying()) m_output->play(*s);
}

void AudioSystem::pauseOutput(bool paused) {
  if (paused == m_outputPaused) return;
  m_outputPaused = paused;
  if (m_output) m_output->pauseDevice(paused);
}

void AudioSystem::holdOutput(bool held) {
  m_outputHeld = held;
  if (!m_output) return;
  m_output->holdAll(held);
  // Releasing lets every sound go on, including those of sources the game had paused itself, so
  // these are paused again.
  if (held) return;
  for (AudioSource* s : m_sources)
    if (s->m_paused) m_output->pause(*s);
}

void AudioSystem::addSource(AudioSource* source) {
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
  source->m_system = this;
}

void AudioSystem::removeSource(AudioSource* source) {
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
  source->m_system = nullptr;
}

// ---- AudioSource ----------------------------------------------------------------------------

double AudioSource::now() const { return engine().time(); }

AudioOutput* AudioSource::output() const { return m_system ? m_system->output() : nullptr; }

void AudioSource::attached() {
  engine().audio().addSource(this);
  // addSource has just set m_system, which this line relies on.
  if (!clipPath.empty()) m_clip = m_system->clip(clipPath);
  if (playOnAwake) play();
}

void AudioSource::detached() {
  // Must come before removeSource, which clears m_system and with it the way to the output.
  if (AudioOutput* out = output()) out->stop(*this);
  m_playing = m_paused = false;
  if (m_system) m_system->removeSource(this);
}

void AudioSource::activeChanged() {
  if (!isActiveAndEnabled() && (m_playing || m_paused)) stop();
}

void AudioSource::setClip(const std::string& path) {
  if (m_playing || m_paused) stop();
  clipPath = path;
  // Before attached() there is no system, so just the path is kept and attached() loads the clip.
  m_clip = (path.empty() || !m_system) ? nullptr : m_system->clip(path);
}

void AudioSource::play() {
  // A source without a clip, or on an inactive object, plays nothing.
  if (!m_clip || !isActiveAndEnabled()) return;
  m_playing = true;
  m_paused = false;
  m_startedAt = now();
  // Without samples the output has nothing to play yet; the clip is moved ahead in the queue and
  // startWaitingSources starts this source later.
  if (m_clip->samples.empty() && m_system) m_system->hurryClip(*m_clip);
  if (AudioOutput* out = output()) out->play(*this);
}

void AudioSource::pause() {
  if (!m_playing || m_paused) return;
  if (!isPlaying()) {  // already ran out: nothing left to hold
    m_playing = false;
    return;
  }
  m_paused = true;
  m_pausedAt = now();
  if (AudioOutput* out = output()) out->pause(*this);
}

// Example: started at 10, paused at 12 and resumed at 20, the start moves to 18, so the source is
// still 2 seconds into its clip.
void AudioSource::unPause() {
  if (!m_paused) return;
  // The time spent paused does not count against the clip's length.
  m_startedAt += now() - m_pausedAt;
  m_paused = false;
  if (AudioOutput* out = output()) out->unPause(*this);
}

void AudioSource::stop() {
  m_playing = false;
  m_paused = false;
  if (AudioOutput* out = output()) out->stop(*this);
}

// Worked out on each call, with no event at a clip's end: m_playing stays set after a clip runs
// out, and the elapsed time decides.
bool AudioSource::isPlaying() const {
  if (!m_clip || !m_playing || m_paused) return false;
  return loop || now() - m_startedAt < m_clip->lengthSeconds;
}

double AudioSource::playbackTime() const {
  if (!m_clip || !m_playing || m_clip->lengthSeconds <= 0) return 0;
  double t = (m_paused ? m_pausedAt : now()) - m_startedAt;
  // For a 2 second clip 5 seconds after the start, a loop is at 1 and a single play stays at 2.
  // The length check above keeps fmod from dividing by zero.
  return loop ? std::fmod(t, m_clip->lengthSeconds) : std::min(t, m_clip->lengthSeconds);
}

void AudioSource::playOneShot(const std::string& path, float volumeScale) {
  if (!m_system || !isActiveAndEnabled()) return;
  const AudioClip* c = m_system->clip(path);
  if (!c) return;
  if (c->samples.empty()) m_system->hurryClip(*c);  // silent this time: it is still being made
  if (AudioOutput* out = output()) out->playOneShot(*this, *c, volume * volumeScale);
}

void AudioSource::setMute(bool on) {
  mute = on;
  if (AudioOutput* out = output()) out->setVolume(*this);
}

void AudioSource::setVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  if (AudioOutput* out = output()) out->setVolume(*this);
}
