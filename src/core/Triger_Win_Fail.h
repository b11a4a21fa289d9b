// The level's outcome controller: turns the first win or fail request of a level into exactly one
// outcome sequence (cue, panel, camera zoom onto the player, coins and unlock, or a heart less).
//
// Any behaviour that decides the level raises a class-wide flag, through showWin()/showFail() or by
// writing the flag directly (Triger_Win_Fail::FAIL_FLAG = true). The controller looks at the flags
// on its next update and takes the first one, a fail before a win; after that it takes no other.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/ref.h"

/// A class-wide outcome flag that can be written like a bool. Raising it is recorded in the trace
/// (event "flag"), whoever raises it and however.
class OutcomeFlag {
 public:
  explicit constexpr OutcomeFlag(const char* name) : m_name(name) {}
  OutcomeFlag& operator=(bool raised);
  operator bool() const { return m_raised; }
  const char* name() const { return m_name; }

 private:
  const char* m_name;
  bool m_raised = false;
};

class Triger_Win_Fail : public Behaviour {
 public:
  // -- class-wide flags -----------------------------------------------------------------------
  static OutcomeFlag WIN_FLAG;
  static OutcomeFlag FAIL_FLAG;
  /// A fail of the second kind; its sequence is the fail sequence.
  static OutcomeFlag FAIL_OH_NO;
  /// An outcome sequence has started in this level; no further request is taken.
  static bool isShow;

  /// Requests: each only raises its flag; the controller acts on its next update.
  static void showWin();
  static void showFail();
  static void showFail_NO_OH();

  // -- settings -------------------------------------------------------------------------------
  /// The win and fail panels, inactive until an outcome sequence shows one.
  Ref<SceneObject> winCanvas;
  Ref<SceneObject> failCanvas;
  /// World units per second of the camera's move onto the player during the zoom.
  float speed = 10;

  // -- state ----------------------------------------------------------------------------------
  /// The player's root (tag "Player"); its child "contentPlayer" is what the camera follows.
  Ref<SceneObject> player;
  /// The camera's orthographic size during the zoom.
  float zoomSize_camera = 0;
  /// The zoom runs; set by an outcome sequence and never cleared within the level.
  bool IS_ZOOM_CAMERA = false;

  /// Entry points for scene events (buttons, animation events): start a sequence at once,
  /// without looking at or setting isShow.
  void setWinLevel();
  void setFailLevel();
  void setFail_OH_NO_Level();

  void start() override;
  void update() override;

  /// Clears the class-wide flags (a fresh program).
  static void resetStatics();

 private:
  Sequence waitToWinShow();
  Sequence waitToFailShow();
  Sequence waitToFail_OH_NO_Show();
  /// The shared body of both fail sequences.
  Sequence failSequence();
  void zoomStep();
  /// Writes the stored coin count into every coin text of the scene.
  static void initScore();
  static void emitOutcome(const std::string& result, const std::string& kind);
};
