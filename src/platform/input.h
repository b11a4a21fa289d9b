// Pointer and key input. Mouse and touch are one primary pointer.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/vec.h"

class Engine;
class SceneObject;

enum class TouchPhase { None, Began, Moved, Stationary, Ended };
enum class Key { Escape, Space, F12, Other };

/// Input as the rules read it, plus the queue that the window or an action script fills.
///
/// Events queued between ticks are applied at step 3: a press finds the topmost object under the
/// pointer (UI buttons first, then colliders by sorting order) and calls onPointerDown() on its
/// behaviours; the release calls onPointerUp() on that same object, wherever the pointer is.
class Input {
 public:
  explicit Input(Engine& engine) : m_engine(engine) {}

  // -- read by the rules ----------------------------------------------------------------------
  bool pointerHeld() const { return m_held; }
  /// True while the held press began on a UI button or panel: such a press belongs to the
  /// interface, and a swipe that starts there acts on nothing in the world.
  bool pressStartedOnInterface() const { return m_held && m_pressOnInterface; }
  /// Pixels, origin top left of the window / screenshot.
  Vec2 pointerScreenPosition() const { return m_screenPos; }
  /// The pointer's world position under the main camera.
  Vec2 pointerWorldPosition() const;
  TouchPhase touchPhase() const { return m_phase; }
  int touchCount() const { return m_held ? 1 : 0; }
  /// True during the tick after the key was released.
  bool keyReleased(Key key) const;

  // -- fed by the window or an action script --------------------------------------------------
  void queuePress(Vec2 screenPos);
  void queueMove(Vec2 screenPos);
  void queueRelease(Vec2 screenPos);
  void queueKeyUp(Key key);
  /// Presses a UI button by object name, as a click would (action scripts). The reserved name
  /// AdNetwork::kCloseButtonName ("ad_close") presses the close button of the ad on screen.
  void queueClick(const std::string& objectName);

  /// Step 3 of the tick.
  void dispatch();

  /// Finds the UI button under a screen point (set by the renderer; none headless).
  std::function<SceneObject*(Vec2 screenPos)> uiHitTest;
  /// True when the user interface covers a screen point (a panel, an image): a press there that
  /// is not on a button reaches no collider. Set by the renderer; none headless.
  std::function<bool(Vec2 screenPos)> uiBlocks;
  /// Called at step 3 for each key released, after the rules can see it (the back key's meaning
  /// is the app's: see src/app/back_key.h).
  std::function<void(Key key)> onKeyReleased;

 private:
  struct Event {
    enum Kind { Press, Move, Release, KeyUp, Click } kind;
    Vec2 pos;
    Key key = Key::Other;
    std::string name;
  };
  void pressAt(Vec2 screenPos);
  void releaseAt(Vec2 screenPos);

  Engine& m_engine;
  std::vector<Event> m_queue;
  bool m_held = false;
  bool m_pressOnInterface = false;
  Vec2 m_screenPos{};
  TouchPhase m_phase = TouchPhase::None;
  std::vector<Key> m_keysReleased;
  Ref<SceneObject> m_pressed;
  Ref<SceneObject> m_pressedBody;
  Ref<SceneObject> m_pressedButton;
};
