/*
 * Carries out the sources' commands through SDL2_mixer. The mixer's channels are split in two: a
 * source claims one of the first group when it plays and keeps it until stop(), while one-shots
 * share the second group and belong to no source. Each clip is converted once to the device's
 * format and kept until the output is destroyed. makeSdlAudioOutput opens the device and reads
 * back the format it got, which the conversion needs; the destructor closes both again.
 */
#include "platform/audio/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/audio/sound_synth.h"
#include "platform/trace.h"

namespace {

// Channels 0..kSourceChannels-1 belong to sources, one each while they play; the rest are the
// one-shot pool. A level has about thirty sources (the sound manager's) plus a few of its own.
constexpr int kSourceChannels = 48;
constexpr int kOneShotChannels = 16;
constexpr int kOneShotGroup = 1;
constexpr int kDeviceBufferFrames = 1024;  // ~23 ms at 44.1 kHz: low latency, no underruns

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput(int frequency, Uint16 format, int channels)
      : m_frequency(frequency), m_format(format), m_channels(channels), m_used(kSourceChannels, nullptr) {
    Mix_AllocateChannels(kSourceChannels + kOneShotChannels);
    Mix_GroupChannels(kSourceChannels, kSourceChannels + kOneShotChannels - 1, kOneShotGroup);
  }

  ~SdlAudioOutput() override {
    // The order matters: sounds are halted before their chunks are freed, and the chunks go before
    // the mixer closes. Each buffer is freed separately because Mix_QuickLoad_RAW does not take it
    // over.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : m_chunks) {
      Mix_FreeChunk(chunk.chunk);
      SDL_free(chunk.buffer);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play(const AudioSource& source) override {
    const AudioClip* clip = source.clip();
    if (!clip) return;
    Mix_Chunk* chunk = chunkFor(*clip);
    int channel = channelFor(source, true);
    if (!chunk || channel < 0) return;
    Mix_HaltChannel(channel);
    // Channels keep their last volume, so it is set on every start, before the first sample is
    // mixed.
    Mix_Volume(channel, mixerVolume(source.mute ? 0 : source.volume));
    Mix_PlayChannel(channel, chunk, source.loop ? -1 : 0);
    if (m_held) Mix_Pause(channel);
  }

  // Mix_Resume(-1) also wakes channels that pause() had stopped; AudioSystem::holdOutput pauses
  // those again.
  void holdAll(bool held) override {
    m_held = held;
    if (held)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }

  void pause(const AudioSource& source) override {
    if (int ch = channelFor(source, false); ch >= 0) Mix_Pause(ch);
  }

  void unPause(const AudioSource& source) override {
    if (int ch = channelFor(source, false); ch >= 0) Mix_Resume(ch);
  }

  void stop(const AudioSource& source) override {
    auto it = m_bySource.find(&source);
    if (it == m_bySource.end()) return;
    Mix_HaltChannel(it->second);
    // Both tables are cleared together. The key is the source's address, so an entry left behind
    // could be taken for a new source created at the same place.
    m_used[it->second] = nullptr;
    m_bySource.erase(it);
  }

  void setVolume(const AudioSource& source) override {
    if (int ch = channelFor(source, false); ch >= 0) Mix_Volume(ch, mixerVolume(source.mute ? 0 : source.volume));
  }

  void playOneShot(const AudioSource& source, const AudioClip& clip, float volume) override {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int ch = Mix_GroupAvailable(kOneShotGroup);
    // With all 16 one-shot channels busy, the one playing longest is cut off for the new sound.
    if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
    if (ch < 0) return;
    Mix_Volume(ch, mixerVolume(source.mute ? 0 : volume));
    Mix_PlayChannel(ch, chunk, 0);
    if (m_held) Mix_Pause(ch);
  }

  void pauseDevice(bool paused) override { SDL_PauseAudio(paused ? 1 : 0); }

 private:
  struct Chunk {
    Mix_Chunk* chunk = nullptr;
    Uint8* buffer = nullptr;
  };

  static int mixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  /// The source's channel; with `claim`, a free one is given to it when it has none.
  int channelFor(const AudioSource& source, bool claim) {
    if (auto it = m_bySource.find(&source); it != m_bySource.end()) return it->second;
    if (!claim) return -1;
    for (int ch = 0; ch < kSourceChannels; ++ch) {
      if (!m_used[ch]) {
        m_used[ch] = &source;
        m_bySource[&source] = ch;
        return ch;
      }
    }
    // Logged once; the scan is repeated on each play(), so the source gets a channel if one is
    // free by then.
    if (!m_warnedFull) debugLog("audio: every mixer channel is taken; a source stays silent");
    m_warnedFull = true;
    return -1;
  }

  /// The clip as a mixer chunk in the device's format, made once.
  Mix_Chunk* chunkFor(const AudioClip& clip) {
    if (auto it = m_chunks.find(&clip); it != m_chunks.end()) return it->second.chunk;
    // Not stored in the table, so a clip still being synthesized is tried again on its next play.
    if (clip.samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, m_format, m_channels, m_frequency) < 0) {
      debugLog(std::string("audio: cannot convert clip \"") + clip.path + "\": " + SDL_GetError());
      return nullptr;
    }
    const int bytes = static_cast<int>(clip.samples.size() * sizeof(float));
    cvt.len = bytes;
    // SDL converts in place, so the buffer must also hold the largest intermediate form, len_mult
    // times the input.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * std::max(cvt.len_mult, 1)));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, clip.samples.data(), static_cast<size_t>(bytes));
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      SDL_free(cvt.buf);
      return nullptr;
    }
    Uint32 length = cvt.needed ? static_cast<Uint32>(cvt.len_cvt) : static_cast<Uint32>(bytes);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, length);  // the buffer stays ours
    if (!chunk) {
      SDL_free(cvt.buf);
      return nullptr;
    }
    m_chunks[&clip] = Chunk{chunk, cvt.buf};
    return chunk;
  }

  int m_frequency;
  Uint16 m_format;
  int m_channels;
  /// The game is held: whatever starts now waits paused until it is released.
  bool m_held = false;
  std::vector<const AudioSource*> m_used;
  std::map<const AudioSource*, int> m_bySource;
  std::map<const AudioClip*, Chunk> m_chunks;
  bool m_warnedFull = false;
};

}  // namespace

// Returns null when no device can be opened, which AudioSystem::setOutput takes as no output. A
// failure after SDL_InitSubSystem gives that start back, because SDL counts them.
std::unique_ptr<AudioOutput> makeSdlAudioOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    debugLog(std::string("audio: no audio device (") + SDL_GetError() + "); playing silent");
    return nullptr;
  }
  if (Mix_OpenAudio(synth::kSampleRate, MIX_DEFAULT_FORMAT, 2, kDeviceBufferFrames) < 0) {
    debugLog(std::string("audio: cannot open the mixer (") + Mix_GetError() + "); playing silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may differ from what was asked for, so the real values are used for converting
  // clips.
  Mix_QuerySpec(&frequency, &format, &channels);
  return std::make_unique<SdlAudioOutput>(frequency, format, channels);
}
