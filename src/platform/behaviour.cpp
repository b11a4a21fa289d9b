#include "platform/behaviour.h"

#include <cmath>

#include "platform/engine.h"

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  Engine& engine = Engine::current();
  // The first tick whose time is at or after now + seconds; a wait of 0 resumes on the next tick.
  double ticks = std::ceil(static_cast<double>(seconds) * Engine::kTicksPerSecond - 1e-4);
  uint64_t wait = ticks < 1 ? 1 : static_cast<uint64_t>(ticks);
  h.promise().resumeTick = engine.tickIndex() + wait;
}

void Behaviour::startSequence(Sequence sequence) { engine().startSequence(*this, std::move(sequence)); }

void Behaviour::stopAllSequences() {
  if (Engine::hasCurrent()) Engine::current().stopSequences(*this);
}

void Behaviour::activeChanged() {
  // Sequences end with their object's activation; disabling the behaviour alone keeps them.
  if (!gameObject().activeInHierarchy()) stopAllSequences();
}

void Behaviour::detached() { stopAllSequences(); }
