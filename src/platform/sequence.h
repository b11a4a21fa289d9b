// Timed sequences: C++20 coroutines that wait a number of seconds between their steps.
//
//   Sequence waitToShowWin() { co_await wait(1.8f); ... }      // inside a Behaviour
//   startSequence(waitToShowWin());
//
// A sequence runs at once up to its first wait. It resumes at the first tick boundary at or after
// the wait has elapsed (step 6 of the tick). It ends when it returns, when its behaviour's object is
// deactivated or removed, and with its scene; an ended sequence's frame is freed at once.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

class Sequence {
 public:
  struct promise_type {
    /// Tick index at which the sequence resumes.
    uint64_t resumeTick = 0;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    /// An exception thrown by a step ends the sequence; the scheduler rethrows it once the
    /// sequence is put away, as if the behaviour's hook had thrown it.
    void unhandled_exception() noexcept { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : m_handle(h) {}
  Sequence(Sequence&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (m_handle) m_handle.destroy();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (m_handle) m_handle.destroy();
  }

  /// Gives the coroutine frame to the scheduler.
  Handle release() { return std::exchange(m_handle, {}); }

 private:
  Handle m_handle;
};

/// Awaitable: resume after `seconds` of game time (0 resumes on the next tick).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
