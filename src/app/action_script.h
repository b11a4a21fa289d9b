// Action scripts: the timed input of a headless run (assets/solutions/level_N.json, tests).
//
//   {"actions": [{"t": 0.5, "tap": "key1"},
//                {"t": 3.0, "swipe": [[-1, 2], [1, 2]], "duration": 0.2},
//                {"t": 6.0, "click": "next_button"},
//                {"t": 7.0, "key_up": "escape"}]}
//
// t: seconds of game time from the start of the run's first scene (a scene change does not
// restart the count). Verbs, exactly one per action:
//   tap      object name or [x, y] world point: press, and release one tick later, at the centre
//            of the object's collider (its own, else its first child's; else its position);
//   press    the same, the press only; release: the same, the release only;
//   swipe    [[x, y], …] world points: press at the first, move along the path tick by tick over
//            "duration" seconds (default 0.2), release at the last;
//   click    a UI button's object name (as a click on it);
//   key_up   "escape", "space" or "f12".
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "platform/vec.h"

class Engine;
class SceneObject;

/// Where a tap on an object lands, in world space: the centre of its collider (its own, else its
/// first active child's), else its position. The browser page's tests aim at the same point.
Vec2 tapPoint(const SceneObject& object);

struct Action {
  enum class Kind { Tap, Press, Release, Swipe, Click, KeyUp };
  double t = 0;
  Kind kind = Kind::Tap;
  /// Object name (tap, press, release, click); empty when `point` is used.
  std::string target;
  Vec2 point{};
  std::vector<Vec2> path;  ///< swipe
  double duration = 0.2;   ///< swipe
  Key key = Key::Escape;
  size_t index = 0;        ///< position in the file, for messages
};

struct ActionScript {
  std::vector<Action> actions;  ///< sorted by time (stable)
  /// Time at which the last action ends (0 with no actions).
  double endTime() const;
};

/// Strict: unknown keys, missing or wrong values throw LoadError naming `label` and the action.
ActionScript parseActionScript(const nlohmann::json& j, const std::string& label);
ActionScript loadActionScript(const std::filesystem::path& file);

/// Plays a script into an engine's input queue, tick by tick.
class ActionPlayer {
 public:
  explicit ActionPlayer(ActionScript script) : m_script(std::move(script)) {}
  /// Queues the input due at or before `now` (seconds since the run's start); call it before each
  /// tick. Input queued here is applied at step 3 of that tick.
  void beforeTick(Engine& engine, double now);
  bool finished() const;

 private:
  struct Swipe {
    const Action* action;
    double start;
  };
  bool screenPoint(Engine& engine, const Action& a, Vec2& out);
  ActionScript m_script;
  size_t m_next = 0;
  /// A tap's release, due on the tick after its press.
  bool m_releaseDue = false;
  Vec2 m_releaseAt{};
  std::vector<Swipe> m_swipes;
};
