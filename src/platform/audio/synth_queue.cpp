/*
 * Renders recipes to samples on one worker thread, started by the first add(). A job moves from
 * m_jobs through m_working to m_results, all guarded by m_mutex, and collect() then gives the
 * samples to the clip on the caller's thread. Where no thread starts, add() fills the clip itself.
 */
#include "platform/audio/synth_queue.h"

#include <algorithm>
#include <system_error>

#include "platform/audio/audio.h"

SynthQueue::~SynthQueue() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    // Waiting jobs are dropped; one being rendered still finishes, and join() waits for it.
    m_jobs.clear();
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

void SynthQueue::add(AudioClip* clip, synth::Recipe recipe) {
#ifndef __EMSCRIPTEN__  // a page without threads synthesizes as it goes
  if (!m_noThreads && !m_worker.joinable()) {
    try {
      m_worker = std::thread([this] { work(); });
    } catch (const std::system_error&) {
      m_noThreads = true;
    }
  }
#else
  m_noThreads = true;
#endif
  if (m_noThreads) {
    // Such a clip has its samples on return and is not reported by collect().
    clip->samples = synth::render(recipe);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.emplace_back(clip, std::move(recipe));
  }
  m_wake.notify_one();
}

void SynthQueue::hurry(const AudioClip* clip) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [clip](auto& j) { return j.first == clip; });
  // A clip being rendered or already finished is not in m_jobs, so nothing moves.
  if (it == m_jobs.end() || it == m_jobs.begin()) return;
  auto job = std::move(*it);
  m_jobs.erase(it);
  m_jobs.push_front(std::move(job));
}

bool SynthQueue::queued(const AudioClip* clip) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_working == clip) return true;
  for (auto& j : m_jobs)
    if (j.first == clip) return true;
  for (auto& r : m_results)
    if (r.first == clip) return true;
  return false;
}

std::vector<AudioClip*> SynthQueue::collect() {
  std::vector<std::pair<AudioClip*, std::vector<float>>> done;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Swapping keeps the lock short; the clips are written after it is released.
    done.swap(m_results);
  }
  std::vector<AudioClip*> clips;
  for (auto& [clip, samples] : done) {
    clip->samples = std::move(samples);
    clips.push_back(clip);
  }
  return clips;
}

std::vector<AudioClip*> SynthQueue::finishAll() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_jobs.empty() && m_working == nullptr; });
  }
  return collect();
}

void SynthQueue::work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
    if (m_stop) return;
    auto job = std::move(m_jobs.front());
    m_jobs.pop_front();
    // Set under the same lock as the pop, so queued() and finishAll() never miss a job between the
    // two lists.
    m_working = job.first;
    lock.unlock();
    std::vector<float> samples = synth::render(job.second);
    lock.lock();
    m_working = nullptr;
    m_results.emplace_back(job.first, std::move(samples));
    m_done.notify_all();
  }
}
