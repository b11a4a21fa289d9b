// Audio as the rules see it: clips with a length, and sources that play them.
//
// Whether a source is playing is decided by the engine clock and the clip's length, not by the
// sound card, so cue rules behave the same headless. Output (SDL2_mixer) is a sink that the window
// build plugs in; headless runs open no audio device.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/synth_queue.h"
#include "platform/component.h"

class Engine;
class AudioSource;

/// A synthesized sound, by resource path ("Sound/on_switch2" → assets/sound/on_switch2.json).
struct AudioClip {
  std::string path;
  double lengthSeconds = 0;
  int sampleRate = 44100;
  std::vector<float> samples;  ///< mono, -1..1; empty until synthesized (only with an output)
};

/// Where sounds go when a device is open. The presentation layer provides the SDL2_mixer one
/// (makeSdlAudioOutput in sdl_audio_output.h). The sources keep the truth about what plays; an
/// output only follows their commands, so a missing or failing device changes no rule.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Starts the source's clip from its beginning (looping when the source loops).
  virtual void play(const AudioSource& source) = 0;
  virtual void pause(const AudioSource& source) = 0;
  /// Continues a paused source where it stopped.
  virtual void unPause(const AudioSource& source) = 0;
  /// Silences the source; also called when the source goes away.
  virtual void stop(const AudioSource& source) = 0;
  /// The source's volume or mute flag changed.
  virtual void setVolume(const AudioSource& source) = 0;
  /// Plays a clip once on top of whatever the source plays.
  virtual void playOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
  /// Holds or releases the whole device (the window lost focus or was minimised): every sound
  /// stops where it is and continues from there, whatever each source was doing.
  virtual void pauseDevice(bool paused) {}
  /// Holds every sound, one-shots included (true), or lets them all go on (false).
  virtual void holdAll(bool held) = 0;
};

/// Loads clips and hands source commands to the output, when there is one.
class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem();
  /// The clip for a resource path, loaded once; null (and one log line) when the path is not a
  /// sound resource ("Sound/<name>", segments [A-Za-z0-9_]+) or its recipe is missing or broken.
  /// Without an output only the length is known; with one the samples are synthesized as well.
  const AudioClip* clip(const std::string& path);
  /// Plugs in a device (the window build). Clips already loaded get their samples, and sources
  /// already playing (a looping track) start on it. Null unplugs.
  void setOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput* output() { return m_output.get(); }
  /// Synthesizes samples as well as lengths (only when an output is plugged in).
  bool synthesize() const { return m_output != nullptr; }
  /// Synthesizes on a worker thread from now on (the window, so its first screen need not wait):
  /// a clip is silent until its samples are ready, then sources still playing it start on the
  /// device. Off by default: samples are made when a clip is loaded or a device plugged in.
  void synthesizeInBackground(bool on) { m_background = on; }
  /// Hands finished background syntheses to their clips and starts the sources waiting for them
  /// (the engine calls it every tick).
  void update();
  /// Waits for every background synthesis (tests and benchmarks).
  void finishSynthesis();
  /// A clip is wanted now: its background synthesis goes first.
  void hurryClip(const AudioClip& clip) { m_synth.hurry(&clip); }
  /// Holds every sound while the game is paused from outside (focus lost, minimised); the
  /// sources' own play and pause states are untouched.
  void pauseOutput(bool paused);
  bool outputPaused() const { return m_outputPaused; }

  /// While the game is held every sound stands still on the device; released, each goes on where
  /// it stood (a source the game itself had paused stays paused). The rules' view of a source
  /// follows game time, which stands still too.
  void holdOutput(bool held);

  /// Sources on live objects (engine side: AudioSource registers itself).
  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);

 private:
  void fillSamples(AudioClip& clip);
  void synthesizeClip(AudioClip& clip, synth::Recipe recipe);
  void startWaitingSources(const std::vector<AudioClip*>& ready);
  Engine& m_engine;
  std::map<std::string, std::unique_ptr<AudioClip>> m_clips;
  std::set<std::string> m_refused;  ///< paths already reported as unusable
  std::vector<AudioSource*> m_sources;
  std::unique_ptr<AudioOutput> m_output;
  bool m_outputPaused = false;
  /// The game is held (an ad on screen): a device plugged in meanwhile starts held.
  bool m_outputHeld = false;
  bool m_background = false;
  /// After m_clips, so that it stops (and no result is handed over) before the clips go.
  SynthQueue m_synth;
};

/// Plays one clip at a time on its object.
class AudioSource : public Component {
 public:
  /// Resource path of the clip ("Sound/on_switch2"), settable in scene files.
  std::string clipPath;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  bool mute = false;

  void setClip(const std::string& path);
  const AudioClip* clip() const { return m_clip; }
  void play();
  void pause();
  void unPause();
  void stop();
  /// Playing and not paused: looping clips until stopped, others until their length has passed.
  bool isPlaying() const;
  /// Plays a clip once over whatever this source plays (one-shot effects).
  void playOneShot(const std::string& path, float volumeScale = 1);
  void setMute(bool on);
  void setVolume(float v);

  /// Seconds into the clip (wrapped for loops), while playing or paused; 0 otherwise.
  double playbackTime() const;

  void attached() override;
  void detached() override;
  /// A source on an object that goes inactive (or a disabled source) stops, as it would on a phone.
  void activeChanged() override;

 private:
  friend class AudioSystem;
  double now() const;
  AudioOutput* output() const;
  /// The system this source registered with; cleared if the system goes first.
  AudioSystem* m_system = nullptr;
  const AudioClip* m_clip = nullptr;
  bool m_playing = false;
  bool m_paused = false;
  double m_startedAt = 0;
  double m_pausedAt = 0;
};
