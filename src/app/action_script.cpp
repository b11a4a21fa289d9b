/*
 * Reads a script of timed inputs from JSON and plays it into the engine's input queue. The parser
 * checks the entries, gathers their errors into one LoadError and sorts the actions by time;
 * beforeTick then walks that list with m_next and queues whatever has come due. A tap's release
 * and a swipe under way outlast the call that began them, so the player carries both from call to
 * call. A target name is looked up only when its action fires.
 */
#include "action_script.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/field_range.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/template_library.h"
#include "platform/trace.h"

namespace {

/// Input times are compared with this slack so that t = 0.5 fires on the tick that starts at 0.5.
constexpr double kTimeSlack = 1e-6;
constexpr double kDefaultSwipeSeconds = 0.2;
/// The latest an action may come, and the longest a swipe may last (a script is a few seconds).
constexpr double kMaxActionSeconds = 3600;
constexpr double kMaxSwipeSeconds = 60;

const char* const kVerbs[] = {"tap", "press", "release", "swipe", "click", "key_up"};

// Accepts exactly two numbers inside the world range; on failure `out` is left as it was.
bool readPoint(const nlohmann::json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  if (!jsonRangeError(j, ranges::world).empty()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

/// The centre of a collider in its object's local space.
Vec2 localCentre(const Collider& c) {
  // For polygons and edges the mean of the points is added to the offset: corners (0,0), (2,0),
  // (2,2), (0,2) with offset (1,0) give (2,1). Other shapes give the offset alone.
  Vec2 centre = c.offset;
  const std::vector<Vec2>* points = nullptr;
  if (auto* p = dynamic_cast<const PolygonCollider*>(&c)) points = &p->points;
  if (auto* e = dynamic_cast<const EdgeCollider*>(&c)) points = &e->points;
  if (points && !points->empty()) {
    Vec2 sum{};
    for (auto& p : *points) sum = sum + p;
    centre = centre + sum * (1.0f / static_cast<float>(points->size()));
  }
  return centre;
}

/// The point at fraction `f` (0..1) of a polyline's length.
Vec2 alongPath(const std::vector<Vec2>& path, double f) {
  // The path must hold at least one point; the parser sees to it that a swipe has two or more.
  if (path.size() == 1 || f <= 0) return path.front();
  if (f >= 1) return path.back();
  double total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += distance(path[i - 1], path[i]);
  if (total <= 0) return path.back();
  // Walks the segments, using up the wanted length. For (0,0), (3,0), (3,4) and f = 0.5 the total
  // is 7 and 3.5 is wanted; the first segment takes 3, and the remaining 0.5 of 4 gives (3, 0.5).
  // Repeated points make segments of length 0, which are skipped before the division.
  double want = f * total;
  for (size_t i = 1; i < path.size(); ++i) {
    double seg = distance(path[i - 1], path[i]);
    if (want <= seg && seg > 0) {
      float k = static_cast<float>(want / seg);
      return path[i - 1] + (path[i] - path[i - 1]) * k;
    }
    want -= seg;
  }
  // Reached when rounding leaves a little length over after the last segment.
  return path.back();
}

}  // namespace

// The object's own collider comes first, then the first one found through its active children,
// then the plain position. The centre is local to the collider's object, so that object, not
// always `o`, must transform it.
Vec2 tapPoint(const SceneObject& o) {
  const Collider* c = o.getComponent<Collider>();
  const SceneObject* holder = &o;
  if (!c) {
    for (auto* child : o.children())
      if (child->activeInHierarchy())
        if ((c = child->getComponentInChildren<Collider>())) {
          holder = &c->gameObject();
          break;
        }
  }
  if (!c) return o.position().xy();
  return holder->transformPoint(localCentre(*c));
}

// A swipe counts to its end: t = 1 with duration 0.2 gives 1.2. A tap counts as its start only,
// though its release is queued on the following beforeTick call; finished() covers that too. An
// empty script gives 0.
double ActionScript::endTime() const {
  double end = 0;
  for (auto& a : actions) end = std::max(end, a.t + (a.kind == Action::Kind::Swipe ? a.duration : 0));
  return end;
}

// A wrong outer shape throws at once, since there is nothing more to check. Errors inside entries
// are collected, so one run reports them together, and a script with any error is never returned
// in part.
ActionScript parseActionScript(const nlohmann::json& j, const std::string& label) {
  std::vector<std::string> errors;
  ActionScript script;
  if (!j.is_object() || !j.contains("actions")) {
    throw LoadError(std::vector<std::string>{label + ": an action script is {\"actions\": [ … ]}"});
  }
  for (auto& [key, value] : j.items())
    if (key != "actions") errors.push_back(label + ": unknown key '" + key + "' (expected actions)");
  const auto& list = j["actions"];
  if (!list.is_array()) throw LoadError(std::vector<std::string>{label + ": 'actions' must be an array"});
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& a = list[i];
    std::string where = label + ": action #" + std::to_string(i);
    auto fail = [&](const std::string& what) { errors.push_back(where + ": " + what); };
    if (!a.is_object()) {
      fail("expected an object {\"t\": seconds, verb: …}");
      continue;
    }
    Action act;
    // The place in the file is kept because sorting moves the entries; log messages name it.
    act.index = i;
    // The upper bound is a negated <= so that a NaN is refused as well; 0 and 3600 are both
    // accepted.
    if (!a.contains("t") || !a["t"].is_number() || a["t"].get<double>() < 0 ||
        !(a["t"].get<double>() <= kMaxActionSeconds)) {
      fail("'t' must be a number of seconds from 0 to 3600");
      continue;
    }
    act.t = a["t"].get<double>();
    int verbs = 0;
    bool ok = true;
    for (auto& [key, value] : a.items()) {
      if (key == "t") continue;
      if (key == "duration") {
        if (!a.contains("swipe")) {
          fail("'duration' belongs to a swipe");
          ok = false;
        } else if (!value.is_number() || value.get<double>() <= 0 || value.get<double>() > kMaxSwipeSeconds) {
          fail("'duration' must be a number of seconds above 0, at most 60");
          ok = false;
        } else {
          act.duration = value.get<double>();
        }
        continue;
      }
      if (std::find(std::begin(kVerbs), std::end(kVerbs), key) == std::end(kVerbs)) {
        fail("unknown key '" + key + "' (expected t, tap, press, release, swipe, duration, click or key_up)");
        ok = false;
        continue;
      }
      ++verbs;
      if (key == "tap" || key == "press" || key == "release") {
        act.kind = key == "tap" ? Action::Kind::Tap : key == "press" ? Action::Kind::Press : Action::Kind::Release;
        // A non-empty string is kept as a name without checking that such an object exists. An
        // empty one falls through to readPoint, which refuses it.
        if (value.is_string() && !value.get<std::string>().empty())
          act.target = value.get<std::string>();
        else if (!readPoint(value, act.point)) {
          fail("'" + key + "' must be an object name or an [x, y] world point (from -10000 to 10000)");
          ok = false;
        }
      } else if (key == "swipe") {
        act.kind = Action::Kind::Swipe;
        act.duration = kDefaultSwipeSeconds;
        if (!value.is_array() || value.size() < 2 || value.size() > kMaxFieldItems) {
          fail("'swipe' must be an array of at least two [x, y] world points");
          ok = false;
          continue;
        }
        for (auto& p : value) {
          Vec2 v;
          if (!readPoint(p, v)) {
            fail("'swipe' must be an array of at least two [x, y] world points (from -10000 to 10000)");
            ok = false;
            break;
          }
          act.path.push_back(v);
        }
      } else if (key == "click") {
        act.kind = Action::Kind::Click;
        if (!value.is_string() || value.get<std::string>().empty()) {
          fail("'click' must be a UI button's object name");
          ok = false;
        } else {
          act.target = value.get<std::string>();
        }
      } else if (key == "key_up") {
        act.kind = Action::Kind::KeyUp;
        std::string k = value.is_string() ? value.get<std::string>() : "";
        if (k == "escape") act.key = Key::Escape;
        else if (k == "space") act.key = Key::Space;
        else if (k == "f12") act.key = Key::F12;
        else {
          fail("'key_up' must be \"escape\", \"space\" or \"f12\"");
          ok = false;
        }
      }
    }
    // Checked only when the keys were good, so an entry already reported does not get a second,
    // misleading error.
    if (ok && verbs != 1) {
      fail(verbs == 0 ? "no action (expected one of tap, press, release, swipe, click, key_up)"
                      : "more than one action in one entry");
      ok = false;
    }
    // When 'duration' is visited before 'swipe', the swipe branch overwrites it with the default,
    // so the given value is read again here.
    if (ok && a.contains("duration") && act.kind == Action::Kind::Swipe)
      act.duration = a["duration"].get<double>();
    if (ok) script.actions.push_back(std::move(act));
  }
  if (!errors.empty()) throw LoadError(errors);
  // beforeTick stops at the first action not yet due, so the list must be in time order. The
  // stable sort keeps file order for equal times: a press and a release both at 1.0 stay in the
  // order written.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const Action& a, const Action& b) { return a.t < b.t; });
  return script;
}

ActionScript loadActionScript(const std::filesystem::path& file) {
  return parseActionScript(readJsonFile(file), file.string());
}

// After a final tap this stays false until one more beforeTick has queued the release.
bool ActionPlayer::finished() const {
  return m_next >= m_script.actions.size() && !m_releaseDue && m_swipes.empty();
}

// Works out the point at the moment of firing, so an object or camera that has moved is hit where
// it is now. On false the caller drops the action; it is not tried again.
bool ActionPlayer::screenPoint(Engine& engine, const Action& a, Vec2& out) {
  Camera* camera = Camera::main();
  if (!camera) {
    debugLog("action #" + std::to_string(a.index) + ": no camera in the scene");
    return false;
  }
  Vec2 world = a.point;
  if (!a.target.empty()) {
    SceneObject* o = engine.find(a.target);
    if (!o) {
      debugLog("action #" + std::to_string(a.index) + ": no active object named '" + a.target + "'");
      return false;
    }
    world = tapPoint(*o);
  }
  out = camera->worldToScreen(world);
  return true;
}

void ActionPlayer::beforeTick(Engine& engine, double now) {
  Input& input = engine.input();
  // The release from an earlier tap goes out before anything new, so the press and release of a
  // tap fall in separate calls.
  if (m_releaseDue) {
    input.queueRelease(m_releaseAt);
    m_releaseDue = false;
  }
  // Swipes under way move one step along their path per tick.
  for (size_t i = 0; i < m_swipes.size();) {
    const Action& a = *m_swipes[i].action;
    // Progress runs from the call that began the swipe, not from a.t: started at 1.0 with duration
    // 0.2, it is halfway at 1.1. The parser admits only durations above 0, so the division holds.
    double f = (now - m_swipes[i].start) / a.duration;
    Camera* camera = Camera::main();
    if (camera) input.queueMove(camera->worldToScreen(alongPath(a.path, f)));
    if (f >= 1 - kTimeSlack) {
      if (camera) input.queueRelease(camera->worldToScreen(a.path.back()));
      // Erasing moves the next swipe into slot i, so i advances only in the other branch.
      m_swipes.erase(m_swipes.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Everything due fires in this one call, in order: at now = 0.52, actions for 0.50 and 0.51 both
  // go. m_next moves on even when an action finds no target.
  while (m_next < m_script.actions.size() && m_script.actions[m_next].t <= now + kTimeSlack) {
    const Action& a = m_script.actions[m_next++];
    Vec2 screen;
    switch (a.kind) {
      case Action::Kind::Tap:
        if (screenPoint(engine, a, screen)) {
          input.queuePress(screen);
          m_releaseDue = true;
          m_releaseAt = screen;
        }
        break;
      case Action::Kind::Press:
        if (screenPoint(engine, a, screen)) input.queuePress(screen);
        break;
      case Action::Kind::Release:
        if (screenPoint(engine, a, screen)) input.queueRelease(screen);
        break;
      case Action::Kind::Swipe:
        if (Camera* camera = Camera::main()) {
          input.queuePress(camera->worldToScreen(a.path.front()));
          // Holds a pointer into m_script.actions, so that list must not change while a swipe
          // runs. The first move comes on the next call, as the loop above has already run.
          m_swipes.push_back({&a, now});
        } else {
          debugLog("action #" + std::to_string(a.index) + ": no camera in the scene");
        }
        break;
      case Action::Kind::Click:
        // Goes by name straight to the input queue, needing neither a camera nor a screen point.
        input.queueClick(a.target);
        break;
      case Action::Kind::KeyUp:
        input.queueKeyUp(a.key);
        break;
    }
  }
}
