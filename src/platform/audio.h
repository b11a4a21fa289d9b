// Audio as the rules see it: clips with a length, and sources that play them.
//
// Whether a source is playing is decided by the engine clock and the clip's length, not by the
// sound card, so cue rules behave the same headless. Output (SDL2_mixer) is a sink that the window
// build plugs in; headless runs open no audio device.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "component.h"

class Engine;
class AudioSource;

/// A synthesized sound, by resource path ("Sound/on_switch2" → assets/sound/on_switch2.json).
struct AudioClip {
  std::string path;
  double lengthSeconds = 0;
  int sampleRate = 44100;
  std::vector<float> samples;  ///< mono, -1..1; empty until synthesized (only with an output)
};

/// Where sounds go when a device is open. The presentation layer provides the SDL2_mixer one.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(const AudioSource& source) = 0;
  virtual void pause(const AudioSource& source) = 0;
  virtual void stop(const AudioSource& source) = 0;
  virtual void setVolume(const AudioSource& source) = 0;
};

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem();
  /// The clip for a resource path, loaded once; null (and a log line) when there is no recipe.
  const AudioClip* clip(const std::string& path);
  void setOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput* output() { return m_output.get(); }
  /// Synthesizes samples as well as lengths (only when an output is plugged in).
  bool synthesize() const { return m_output != nullptr; }

 private:
  Engine& m_engine;
  std::map<std::string, std::unique_ptr<AudioClip>> m_clips;
  std::unique_ptr<AudioOutput> m_output;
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

  void attached() override;
  void detached() override;

 private:
  const AudioClip* m_clip = nullptr;
  bool m_playing = false;
  bool m_paused = false;
  double m_startedAt = 0;
  double m_pausedAt = 0;
};
