// A replay in the window: an action script fed to the game in real time, tick by tick, exactly as
// a headless run feeds it, with a pointing hand drawn where the script's pointer is, so a designer
// watches a solution play (`pinfall play SCENE --actions FILE`).
#pragma once
#include <optional>

#include "action_script.h"
#include "platform/ref.h"

class Engine;
class SceneObject;

class ReplayInput {
 public:
  explicit ReplayInput(ActionScript script) : m_player(std::move(script)) {}

  /// Queues the input due now (seconds counted from the first call, as a run counts them from
  /// its first scene's start) and moves the pointing hand; call it before every tick.
  void beforeTick(Engine& engine);
  /// Every action has been fed.
  bool finished() const { return m_player.finished(); }

  /// Seconds the hand stays in view after the pointer was pressed (a tap is one tick long).
  static constexpr double kHandLingerSeconds = 0.5;
  /// Drawn above the scene and every canvas.
  static constexpr int kHandSortingOrder = 30000;

 private:
  void showHand(Engine& engine, double now);
  ActionPlayer m_player;
  std::optional<double> m_start;
  double m_lastHeld = -1;
  Ref<SceneObject> m_hand;
};
