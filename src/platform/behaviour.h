// Behaviours: the game's code, attached to scene objects and called by the engine.
#pragma once
#include <cstdint>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"

class Collider;
struct Collision;

/// A component with game code. The engine calls its hooks; see Engine::step for their order.
///
/// awake() runs when the object is created (after every component of a loaded batch has its fields
/// and references set). start() runs once, before the first update(): for a scene that is starting,
/// every behaviour present starts before any update, ordered by executionOrder() then scene order;
/// behaviours created later start at the next start step, before their first update.
class Behaviour : public Component {
 public:
  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  /// A contact began where either collider is a trigger. `other` is the other collider.
  virtual void onTriggerEnter(Collider& other) { (void)other; }
  /// A contact began between two solid colliders.
  virtual void onCollisionEnter(Collision& collision) { (void)collision; }
  /// The pointer was pressed on a collider of this object (it was the topmost there).
  virtual void onPointerDown() {}
  /// The pointer was released after a press that reached this object.
  virtual void onPointerUp() {}
  /// The object or this behaviour is being removed.
  virtual void onDestroy() {}

  /// Classes that must start before others return a lower number (default 0).
  virtual int executionOrder() const { return 0; }

  bool started() const { return m_started; }

 protected:
  /// Starts a timed sequence owned by this behaviour; it runs at once up to its first wait.
  void startSequence(Sequence sequence);
  /// Ends every sequence this behaviour owns.
  void stopAllSequences();
  static WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

  void activeChanged() override;
  void detached() override;

 private:
  friend class Engine;
  bool m_started = false;
  bool m_awoken = false;
};
