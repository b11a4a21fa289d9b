// Sounds synthesized on a worker thread, so the game shows its first screen without waiting for
// them. The worker only turns recipes into samples; the samples reach their clips on the game's
// thread (collect()), so nothing the game reads is ever written by the worker.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/sound_synth.h"

struct AudioClip;

class SynthQueue {
 public:
  SynthQueue() = default;
  ~SynthQueue();
  SynthQueue(const SynthQueue&) = delete;
  SynthQueue& operator=(const SynthQueue&) = delete;

  /// Queues a clip's synthesis. Where no thread can be started (a browser page), it is
  /// synthesized at once instead.
  void add(AudioClip* clip, synth::Recipe recipe);
  /// Moves a queued clip to the front (it is wanted now).
  void hurry(const AudioClip* clip);
  /// Hands finished samples to their clips (game thread); returns those clips.
  std::vector<AudioClip*> collect();
  /// Waits for every queued clip and hands its samples over (tests, benchmarks).
  std::vector<AudioClip*> finishAll();
  bool queued(const AudioClip* clip);

 private:
  void work();
  std::mutex m_mutex;
  std::condition_variable m_wake, m_done;
  std::deque<std::pair<AudioClip*, synth::Recipe>> m_jobs;
  std::vector<std::pair<AudioClip*, std::vector<float>>> m_results;
  AudioClip* m_working = nullptr;
  bool m_stop = false;
  bool m_noThreads = false;
  std::thread m_worker;
};
