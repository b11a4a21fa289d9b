/*
 * Plays keyframed poses on objects from JSON clip files. On each tick animateUi runs over the
 * attached components; animate settles which state is current, from the Animator, the boolean
 * rules or a button click, and applyPose samples that state's tracks and writes them relative to a
 * captured rest pose. Parsed clip sets are cached per thread and shared read-only, so an object's
 * progress lives in its own component. validateUiClips runs the same parser without the cache to
 * collect errors.
 */
#include "platform/render/ui_animation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/render/render_components.h"
#include "platform/scene_object.h"
#include "platform/trace.h"
#include "platform/type_registry.h"
#include "platform/validation.h"

namespace fs = std::filesystem;
using nlohmann::json;

/// One property over time: keyframes of `width` values each.
struct UiTrack {
  // Runs parallel to values: one entry in each per keyframe, in non-decreasing time order.
  std::vector<float> times;
  std::vector<std::vector<float>> values;
  bool empty() const { return times.empty(); }
  /// Linear between keyframes, held outside them.
  std::vector<float> sample(double t) const {
    // Needs at least one keyframe, so callers check empty() first. With times 0 and 0.18 and
    // scales 0.6 and 1.06, t = 0.09 gives f = 0.5 and a scale of 0.83.
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // Here t lies strictly between the first and last times, so the search ends inside the list.
    // Where two inner keyframes share a time, that exact time takes the earlier one and anything
    // later starts from the second, which makes a jump.
    size_t i = 1;
    while (times[i] < t) ++i;
    float span = times[i] - times[i - 1];
    float f = span > 0 ? static_cast<float>((t - times[i - 1]) / span) : 1.0f;
    std::vector<float> out(values[i].size());
    for (size_t k = 0; k < out.size(); ++k) out[k] = values[i - 1][k] + (values[i][k] - values[i - 1][k]) * f;
    return out;
  }
};

// An empty track means the clip leaves that property alone. length matters only to clips that loop
// or go on to another state; other clips simply hold their last keyframes.
struct UiClip {
  float length = 0;
  bool loop = false;
  std::string then;
  UiTrack position, scale, rotation, alpha;
};

struct UiBoolRule {
  std::string name;
  bool value = true;
  std::string play;
};

struct UiClipSet {
  std::map<std::string, UiClip> states;
  std::vector<UiBoolRule> bools;
  std::string press;
  std::string initial = "idle";
};

namespace {

// Non-owning pointers, added by attached and erased by detached. The list is per thread, so
// animateUi sees only components attached on its own thread.
thread_local std::vector<UIAnimation*> s_animations;

// Refuses separators and dots, so a clip name cannot lead out of the anim folder. The cast matters
// because isalnum is undefined for negative char values.
bool isPlainName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

fs::path animDir() { return Engine::current().config().assetsDir / "anim"; }

/// Reads a track: keyframes [t, v…] with `minWidth` to `maxWidth` values, times not decreasing.
bool readTrack(const json& j, const char* key, size_t minWidth, size_t maxWidth, UiTrack& out,
               const std::string& where, std::vector<std::string>& errors) {
  // A track is optional: when absent it stays empty and its property is not animated.
  if (!j.contains(key)) return true;
  const json& keys = j[key];
  auto bad = [&](const std::string& why) {
    errors.push_back(where + "." + key + ": " + why);
    return false;
  };
  if (!keys.is_array() || keys.empty()) return bad("a non-empty list of [time, values…] keyframes");
  for (const json& k : keys) {
    if (!k.is_array() || k.size() < 1 + minWidth || k.size() > 1 + maxWidth)
      return bad("each keyframe is [time, " + std::to_string(minWidth) +
                 (maxWidth > minWidth ? " or " + std::to_string(maxWidth) : std::string()) + " numbers]");
    for (const json& v : k)
      if (!v.is_number()) return bad("keyframes hold numbers only");
    float t = k[0].get<float>();
    // Equal times pass, since sample turns them into a jump; only a step backwards would break its
    // search.
    if (!out.times.empty() && t < out.times.back()) return bad("keyframe times go backwards");
    out.times.push_back(t);
    std::vector<float> values;
    for (size_t i = 1; i < k.size(); ++i) values.push_back(k[i].get<float>());
    if (values.size() < maxWidth) values.resize(maxWidth, values.back());  // [t, s] scales both ways
    out.values.push_back(values);
  }
  return true;
}

std::shared_ptr<const UiClipSet> parseClipSet(const json& j, const std::string& label,
                                              std::vector<std::string>& errors) {
  auto set = std::make_shared<UiClipSet>();
  // Callers may pass a list that already holds errors from other files, so only growth past this
  // size makes the set unusable. That also covers readTrack failures, whose return values are not
  // looked at below and which can leave a track half filled.
  size_t before = errors.size();
  if (!j.is_object() || !j.contains("states") || !j["states"].is_object()) {
    errors.push_back(label + ": an object with \"states\"");
    return nullptr;
  }
  for (auto& [name, s] : j["states"].items()) {
    std::string where = label + ": states." + name;
    if (!s.is_object()) {
      errors.push_back(where + ": an object");
      continue;
    }
    UiClip clip;
    if (s.contains("length") && s["length"].is_number()) clip.length = s["length"].get<float>();
    if (s.contains("loop") && s["loop"].is_boolean()) clip.loop = s["loop"].get<bool>();
    if (s.contains("then") && s["then"].is_string()) clip.then = s["then"].get<std::string>();
    readTrack(s, "position", 2, 2, clip.position, where, errors);
    readTrack(s, "scale", 1, 2, clip.scale, where, errors);
    readTrack(s, "rotation", 1, 1, clip.rotation, where, errors);
    readTrack(s, "alpha", 1, 1, clip.alpha, where, errors);
    // animate takes the time modulo length for a looping clip, and fmod by zero gives NaN.
    if (clip.loop && clip.length <= 0) errors.push_back(where + ".length: a looping clip needs a length above 0");
    set->states[name] = std::move(clip);
  }
  // Checked after all states are read, so a clip may name one that comes later in the file.
  // initial still holds "idle" here, so going on to "idle" is accepted even without such a state;
  // the object then keeps its last pose.
  for (auto& [name, clip] : set->states)
    if (!clip.then.empty() && !set->states.count(clip.then) && clip.then != set->initial)
      errors.push_back(label + ": states." + name + ".then: no state '" + clip.then + "'");
  if (j.contains("bools")) {
    if (!j["bools"].is_array()) errors.push_back(label + ": bools: a list");
    else
      for (auto& b : j["bools"]) {
        // Types are checked first because get and value throw on a mismatch. A rule without
        // "value" fires when the boolean is true.
        if (!b.is_object() || !b.contains("bool") || !b["bool"].is_string() || !b.contains("play") ||
            !b["play"].is_string() || (b.contains("value") && !b["value"].is_boolean())) {
          errors.push_back(label + ": bools: each {\"bool\": name, \"value\": true|false, \"play\": state}");
          continue;
        }
        UiBoolRule rule{b["bool"].get<std::string>(), b.value("value", true), b["play"].get<std::string>()};
        set->bools.push_back(rule);
      }
  }
  if (j.contains("press") && j["press"].is_string()) set->press = j["press"].get<std::string>();
  if (j.contains("initial") && j["initial"].is_string()) set->initial = j["initial"].get<std::string>();
  if (errors.size() != before) return nullptr;
  return set;
}

/// The clip set named `name`, read once per assets folder; null (with errors) when unusable.
std::shared_ptr<const UiClipSet> loadClipSet(const fs::path& dir, const std::string& name,
                                             std::vector<std::string>& errors) {
  std::string label = "anim/" + name + ".json";
  if (!isPlainName(name)) {
    errors.push_back(label + ": not a plain clip file name");
    return nullptr;
  }
  JsonRead read = readJson(dir / (name + ".json"), label);
  if (!read.ok()) {
    errors.push_back(read.missing ? label + ": missing" : read.error);
    return nullptr;
  }
  return parseClipSet(read.value, label, errors);
}

// Failures are cached as null too, so a broken file is neither read nor logged again. A file
// changed on disk is not picked up until the assets folder changes, which empties the cache.
std::shared_ptr<const UiClipSet> cachedClipSet(const std::string& name) {
  thread_local fs::path cachedDir;
  thread_local std::map<std::string, std::shared_ptr<const UiClipSet>> cache;
  fs::path dir = animDir();
  if (dir != cachedDir) {
    cache.clear();
    cachedDir = dir;
  }
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::vector<std::string> errors;
  auto set = loadClipSet(dir, name, errors);
  for (auto& e : errors) debugLog("UIAnimation: " + e);  // once per file and run
  cache[name] = set;
  return set;
}

// Returns a pointer into the component itself, so writing through it changes the drawn colour;
// null means the component has no colour to fade.
Color* colourOf(Component& c) {
  if (auto* i = dynamic_cast<UIImage*>(&c)) return &i->color;
  if (auto* t = dynamic_cast<UIText*>(&c)) return &t->color;
  if (auto* s = dynamic_cast<SpriteRenderer*>(&c)) return &s->color;
  return nullptr;
}

void collectTinted(SceneObject& o, std::vector<Ref<Component>>& out) {
  for (auto& c : o.components())
    if (colourOf(*c)) out.emplace_back(c.get());
  for (auto* child : o.children()) collectTinted(*child, out);
}

}  // namespace

REGISTER_TYPE(UIAnimation, t) { t.field(FIELD(clips)); }

void UIAnimation::attached() { s_animations.push_back(this); }
void UIAnimation::detached() { std::erase(s_animations, this); }

Animator* UIAnimation::animator() { return gameObject().getComponent<Animator>(); }

// Seconds since the state was entered, scaled by the animator's speed: entered at 10, now 10.5,
// speed 2 gives 1.
double UIAnimation::stateTime() const {
  auto* a = const_cast<UIAnimation*>(this)->animator();
  float speed = a ? a->speed : 1.0f;
  return (Engine::current().time() - m_enteredAt) * speed;
}

// Restarts the clock even when the state is already current. The Animator is told as well, because
// animate follows its current state and would otherwise switch straight back.
void UIAnimation::enter(const std::string& state) {
  m_state = state;
  m_enteredAt = Engine::current().time();
  if (Animator* a = animator()) a->play(state);
}

// Runs once per component. Clips are applied relative to these values, and the tinted list is
// fixed here, so components added to the subtree later do not fade with it.
void UIAnimation::captureRest() {
  SceneObject& o = gameObject();
  m_restPosition = o.localPosition();
  m_restScale = o.localScale();
  m_restRotation = o.localRotation();
  std::vector<Ref<Component>> found;
  collectTinted(o, found);
  m_tinted.clear();
  for (auto& c : found) m_tinted.push_back({c, colourOf(*c)->a});
}

void UIAnimation::animate() {
  // The flag is set whatever the outcome, so an unusable file is not retried and a later change to
  // clips has no effect.
  if (!m_loaded) {
    m_loaded = true;
    m_set = cachedClipSet(clips);
  }
  if (!m_set) return;
  SceneObject& o = gameObject();
  const bool shown = o.activeInHierarchy() && enabled();
  if (!shown) {
    // Forces a fresh start at the next showing. Hiding is noticed only here, so an object hidden
    // and shown again between two calls carries on where it was.
    m_wasShown = false;
    return;
  }
  Animator* a = animator();
  if (!m_wasShown) {
    // Shown (again): from the rest pose, the first state from its start, the booleans cleared.
    // The rest pose is the one the object had when first shown (later shows find it where the
    // last clip left it).
    m_wasShown = true;
    if (!m_restTaken) captureRest();
    m_restTaken = true;
    // The booleans are cleared before the rules below are tested, so one left true by the last
    // showing, such as a closing flag, does not fire again at once.
    if (a) {
      for (auto& rule : m_set->bools) a->setBool(rule.name, false);
      m_state = a->defaultState;
      a->play(m_state);
      m_enteredAt = Engine::current().time();
    } else {
      enter(m_set->initial);
    }
    // Clicks counted before this showing must not trigger the press clip.
    if (auto* b = o.getComponent<UIButton>()) m_seenClicks = b->clicks;
  }
  if (a) {
    // The first rule in file order that matches and is not already playing wins. The currentState
    // test keeps a boolean that stays set from calling play on every tick.
    for (auto& rule : m_set->bools)
      if (a->getBool(rule.name) == rule.value && a->currentState() != rule.play) {
        a->play(rule.play);
        break;
      }
    // Catches switches made by the rules above and by other code alike, and starts the clip's
    // clock now.
    if (a->currentState() != m_state) {
      m_state = a->currentState();
      m_enteredAt = Engine::current().time();
    }
  }
  // Comes after the Animator's state is taken over, so a press overrides it for this tick. Several
  // clicks since the last call count as one press.
  if (auto* b = o.getComponent<UIButton>(); b && b->clicks != m_seenClicks) {
    m_seenClicks = b->clicks;
    if (!m_set->press.empty()) enter(m_set->press);  // every click presses it afresh
  }
  auto it = m_set->states.find(m_state);
  if (it == m_set->states.end()) return;  // a state without a clip: the object stays as it is
  const UiClip& clip = it->second;
  double t = stateTime();
  // With length 0.16, a tick at t = 0.17 applies the pose for 0.16 and then enters the next state,
  // whose clip starts on the next call. The end pose must be written first, because the next state
  // may not touch the same properties or may have no clip.
  if (!clip.loop && !clip.then.empty() && t >= clip.length) {
    applyPose(clip.length);
    enter(clip.then);
    return;
  }
  // With length 1.2, t = 2.7 samples at 0.3.
  applyPose(clip.loop ? std::fmod(t, static_cast<double>(clip.length)) : t);
}

// m_state must name a state in the set, or at() throws; animate looks it up before calling. Each
// value is worked out from the rest pose, not the current one, so repeated ticks do not add up:
// rest x 100 with offset -75 gives 25 every time. Setters are called only when the value differs.
void UIAnimation::applyPose(double t) {
  const UiClip& clip = m_set->states.at(m_state);
  SceneObject& o = gameObject();
  // Only the properties the clip animates are touched, so the game may set the others freely.
  if (!clip.position.empty()) {
    auto v = clip.position.sample(t);
    Vec3 p{m_restPosition.x + v[0], m_restPosition.y + v[1], m_restPosition.z};
    if (!(o.localPosition() == p)) o.setLocalPosition(p);
  }
  if (!clip.scale.empty()) {
    auto v = clip.scale.sample(t);
    Vec3 s{m_restScale.x * v[0], m_restScale.y * v[1], m_restScale.z};
    if (!(o.localScale() == s)) o.setLocalScale(s);
  }
  if (!clip.rotation.empty()) {
    float r = m_restRotation + clip.rotation.sample(t)[0];
    if (o.localRotation() != r) o.setLocalRotation(r);
  }
  if (!clip.alpha.empty()) {
    // Multiplies the opacity captured at rest: a base of 0.8 at track value 0.5 gives 0.4.
    // Components that have gone since the capture are skipped.
    float alpha = std::clamp(clip.alpha.sample(t)[0], 0.0f, 1.0f);
    for (auto& tinted : m_tinted)
      if (tinted.component)
        if (Color* c = colourOf(*tinted.component)) c->a = tinted.baseAlpha * alpha;
  }
}

void animateUi() {
  auto all = s_animations;  // an animation may show or hide others
  // The copy may hold pointers to components detached during this pass, so each is looked up in
  // the live list before use. Ones attached meanwhile wait for the next call.
  for (UIAnimation* a : all)
    if (std::find(s_animations.begin(), s_animations.end(), a) != s_animations.end()) a->animate();
}

std::vector<std::string> validateUiClips() {
  std::vector<std::string> errors;
  fs::path assets = Engine::hasCurrent() ? Engine::current().config().assetsDir : fs::path("assets");
  fs::path dir = assets / "anim";
  std::error_code ec;
  // Sorted, so errors come out in the same order whatever order the directory lists its files in.
  std::set<std::string> names;
  if (fs::is_directory(dir, ec))
    for (auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") names.insert(e.path().stem().string());
  for (auto& name : names) loadClipSet(dir, name, errors);
  // Every clip file a scene or template names.
  for (const char* sub : {"templates", "scenes"}) {
    if (!fs::is_directory(assets / sub, ec)) continue;
    for (auto& e : fs::recursive_directory_iterator(assets / sub, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      JsonRead read = readJson(e.path());
      if (!read.ok()) continue;  // the loader reports broken files
      const json& j = read.value;
      std::string file = fs::relative(e.path(), assets, ec).string();
      // An explicit stack reaches components at any nesting depth. The pointers stay valid because
      // the parsed document is not changed during the walk.
      std::vector<const json*> stack{&j};
      while (!stack.empty()) {
        const json* n = stack.back();
        stack.pop_back();
        if (n->is_object()) {
          if (stringOr(*n, "type") == "UIAnimation" && n->contains("clips") && (*n)["clips"].is_string()) {
            std::string name = (*n)["clips"].get<std::string>();
            if (!names.count(name))
              errors.push_back(file + ": UIAnimation.clips: no clip file 'anim/" + name + ".json'");
          }
          for (auto& [k, v] : n->items()) stack.push_back(&v);
        } else if (n->is_array()) {
          for (auto& v : *n) stack.push_back(&v);
        }
      }
    }
  }
  return errors;
}

namespace {
// Initialising this constant adds the check to the validator list, so no explicit call is needed;
// the comma expression only supplies the value.
[[maybe_unused]] const bool kRegistered = (extraValidators().push_back(&validateUiClips), true);
}
