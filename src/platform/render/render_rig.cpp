/*
 * Reads a rig description from JSON and computes the pose and visibility of its parts for a state.
 * parseRig() handles parts, then clips, then states, because each step looks up names gathered by
 * the one before; it adds problems to the caller's list and returns a rig only if it added none.
 * Part names become indices into a list where parents precede children, and pose() relies on that
 * order. Both pose() and visibility() find the state's clip and lay it over the parts' rest
 * values, which stand alone when the state has no clip.
 */
#include "platform/render/render_rig.h"

#include <algorithm>
#include <cmath>
#include <set>

using nlohmann::json;

namespace {

// Collects problems under one label instead of stopping at the first. `errors` is the caller's
// list, held by reference, so it must outlive the reader.
struct Reader {
  std::string label;
  std::vector<std::string>& errors;
  void fail(const std::string& field, const std::string& what) {
    errors.push_back(label + ": " + field + ": " + what);
  }
  // An unrecognised key counts as an error, so a misspelt field rejects the rig rather than being
  // silently ignored. `path` carries its own trailing dot.
  void onlyKnown(const json& o, const std::set<std::string>& known, const std::string& path) {
    for (auto& [k, v] : o.items())
      if (!known.count(k)) fail(path + k, "unknown field");
  }
  // `out` is written only on success, so a rejected pair leaves the default in place.
  bool vec(const json& v, const std::string& field, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      fail(field, "expected [x, y]");
      return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
};

// The smooth curve has zero slope at both ends, so motion starts and stops gently at each key: u =
// 0.25 gives 0.0625 * 2.5 = 0.156, while 0.5 stays 0.5.
float ease(float u, bool smooth) { return smooth ? u * u * (3 - 2 * u) : u; }

/// The value of a key list at time t (keys sorted by time; before the first / after the last
/// the end values hold).
template <class K, class V>
V sample(const std::vector<K>& keys, float t, bool smooth, V rest) {
  // With no keys the track leaves this property alone, so callers pass the neutral value: 0 or (0,
  // 0) for what is added, (1, 1) for what is multiplied.
  if (keys.empty()) return rest;
  if (t <= keys.front().t) return keys.front().v;
  if (t >= keys.back().t) return keys.back().v;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const K& k0 = keys[i];
    const K& k1 = keys[i + 1];
    // The first matching segment wins. With keys at 0, 1, 1 and 2, t = 1 gives the first of the
    // two values at 1, and a t just after it starts from the second, so a repeated time makes a
    // jump.
    if (t >= k0.t && t <= k1.t) {
      float span = k1.t - k0.t;
      float u = span > 0 ? ease((t - k0.t) / span, smooth) : 1;
      return k0.v + (k1.v - k0.v) * u;
    }
  }
  return keys.back().v;
}

// Goes on past a bad entry so that one load reports the other bad keys too. Malformed entries are
// left out of `out` while an out-of-order key is still added; either way the recorded error makes
// parseRig() drop the rig.
template <class K>
bool readKeys(Reader& r, const json& arr, const std::string& field, bool isVec, std::vector<K>& out) {
  if (!arr.is_array() || arr.empty()) {
    r.fail(field, "expected [[seconds, value], ...]");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < arr.size(); ++i) {
    const json& k = arr[i];
    std::string f = field + "[" + std::to_string(i) + "]";
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
      r.fail(f, "expected [seconds, value]");
      ok = false;
      continue;
    }
    K key{};
    key.t = k[0].get<float>();
    if constexpr (std::is_same_v<K, RigClip::VecKey>) {
      if (!r.vec(k[1], f + "[1]", key.v)) {
        ok = false;
        continue;
      }
    } else {
      if (!k[1].is_number()) {
        r.fail(f + "[1]", "expected a number");
        ok = false;
        continue;
      }
      key.v = k[1].get<float>();
    }
    // sample() walks forward and takes the ends as the earliest and latest keys, so times must not
    // decrease. Equal times pass.
    if (!out.empty() && key.t < out.back().t) {
      r.fail(f, "keys must be in time order");
      ok = false;
    }
    out.push_back(key);
  }
  (void)isVec;
  return ok;
}

}  // namespace

// Goes from state to clip name to clip and gives null if either lookup fails; several states may
// share one clip. The pointer refers into `clips`, so it is good only while that entry exists.
const RigClip* Rig::clipForState(const std::string& state) const {
  auto s = states.find(state);
  if (s == states.end()) return nullptr;
  auto c = clips.find(s->second);
  return c == clips.end() ? nullptr : &c->second;
}

std::vector<bool> Rig::visibility(const std::string& state) const {
  std::vector<bool> out(parts.size());
  // A part without a sprite has nothing to draw, but pose() still computes it, so it can serve as
  // a joint for its children.
  for (size_t i = 0; i < parts.size(); ++i) out[i] = parts[i].visible && !parts[i].sprite.empty();
  if (const RigClip* clip = clipForState(state)) {
    // `show` can reveal a part whose own `visible` is false. `hide` runs second, so a part in both
    // lists ends up hidden.
    for (int i : clip->show) out[static_cast<size_t>(i)] = !parts[static_cast<size_t>(i)].sprite.empty();
    for (int i : clip->hide) out[static_cast<size_t>(i)] = false;
  }
  return out;
}

std::vector<Affine2> Rig::pose(const std::string& state, double seconds) const {
  const RigClip* clip = clipForState(state);
  float t = 0;
  if (clip && clip->length > 0) {
    // Negative time counts as 0. For a length of 0.6, 1.5 seconds becomes 0.3 in a looping clip
    // and 0.6 in one that holds its last pose.
    double s = std::max(0.0, seconds);
    t = clip->loop ? static_cast<float>(std::fmod(s, static_cast<double>(clip->length)))
                   : static_cast<float>(std::min(s, static_cast<double>(clip->length)));
  }
  std::vector<Affine2> out(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const RigPart& p = parts[i];
    Vec2 offset{0, 0}, scale{1, 1};
    float rotation = 0;
    if (clip) {
      auto tr = clip->tracks.find(static_cast<int>(i));
      if (tr != clip->tracks.end()) {
        rotation = sample(tr->second.rotation, t, clip->smooth, 0.0f);
        offset = sample(tr->second.offset, t, clip->smooth, Vec2{0, 0});
        scale = sample(tr->second.scale, t, clip->smooth, Vec2{1, 1});
      }
    }
    // Clip values are relative to the rest pose: offset and rotation are added, scale is
    // multiplied. A part resting at 30 degrees with a sampled rotation of 15 gets 45, before its
    // parent's transform.
    Affine2 local = Affine2::trs(p.pivot + offset, p.rotation + rotation,
                                 {p.scale.x * scale.x, p.scale.y * scale.y});
    // The parent's entry is already final because parseRig() gives parents lower indices, so one
    // forward pass is enough.
    out[i] = p.parent >= 0 ? out[static_cast<size_t>(p.parent)] * local : local;
  }
  return out;
}

std::unique_ptr<Rig> parseRig(const json& j, const std::string& label,
                              std::vector<std::string>& errors) {
  Reader r{label, errors};
  // The list may already hold problems from earlier calls; only those added from here on decide
  // the result.
  size_t before = errors.size();
  if (!j.is_object()) {
    r.fail("(file)", "expected a JSON object with \"parts\"");
    return nullptr;
  }
  r.onlyKnown(j, {"parts", "clips", "states", "comment"}, "");
  auto rig = std::make_unique<Rig>();

  // Parts, in file order first; parents may be named before or after their children.
  struct Raw {
    RigPart part;
    std::string parentName;
  };
  std::vector<Raw> raw;
  auto pit = j.find("parts");
  if (pit == j.end() || !pit->is_array() || pit->empty()) {
    r.fail("parts", "missing (expected an array of parts)");
  } else {
    std::set<std::string> names;
    for (size_t i = 0; i < pit->size(); ++i) {
      const json& o = (*pit)[i];
      std::string f = "parts[" + std::to_string(i) + "]";
      if (!o.is_object()) {
        r.fail(f, "expected a part object");
        continue;
      }
      r.onlyKnown(o, {"name", "sprite", "parent", "pivot", "rotation", "scale", "order", "visible"}, f + ".");
      Raw p;
      if (!o.contains("name") || !o["name"].is_string()) r.fail(f + ".name", "missing (a string)");
      else p.part.name = o["name"].get<std::string>();
      if (o.contains("sprite")) {
        if (!o["sprite"].is_string() || o["sprite"].get<std::string>().empty())
          r.fail(f + ".sprite", "expected a sprite name");
        else p.part.sprite = o["sprite"].get<std::string>();
      }
      if (o.contains("visible")) {
        if (!o["visible"].is_boolean()) r.fail(f + ".visible", "expected a boolean");
        else p.part.visible = o["visible"].get<bool>();
      }
      if (o.contains("parent")) {
        if (!o["parent"].is_string()) r.fail(f + ".parent", "expected a part name");
        else p.parentName = o["parent"].get<std::string>();
      }
      if (o.contains("pivot")) r.vec(o["pivot"], f + ".pivot", p.part.pivot);
      if (o.contains("scale")) r.vec(o["scale"], f + ".scale", p.part.scale);
      if (o.contains("rotation")) {
        if (!o["rotation"].is_number()) r.fail(f + ".rotation", "expected a number");
        else p.part.rotation = o["rotation"].get<float>();
      }
      if (o.contains("order")) {
        if (!o["order"].is_number_integer()) r.fail(f + ".order", "expected an integer");
        else p.part.order = o["order"].get<int>();
      }
      if (!p.part.name.empty() && !names.insert(p.part.name).second)
        r.fail(f + ".name", "part '" + p.part.name + "' is named twice");
      // Kept despite bad fields, so children and clips that name this part do not add misleading
      // errors of their own.
      raw.push_back(std::move(p));
    }
  }
  // Order the parts so that every parent precedes its children; catch unknown parents and loops.
  std::map<std::string, int> index;
  std::vector<bool> placed(raw.size(), false);
  bool progress = true;
  // Each pass places the parts whose parent is already in `index`. With hand (parent arm) listed
  // before arm, the first pass skips hand and places arm at 0, and the second places hand at 1. A
  // pass that places nothing ends the loop, so a cycle of parents cannot hang it.
  while (progress) {
    progress = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (placed[i]) continue;
      const std::string& parent = raw[i].parentName;
      int pidx = -1;
      if (!parent.empty()) {
        auto it = index.find(parent);
        if (it == index.end()) continue;
        pidx = it->second;
      }
      RigPart part = raw[i].part;
      part.parent = pidx;
      // This is the position in the reordered list, not in the file; clip tracks and the show and
      // hide lists store this number.
      index[part.name] = static_cast<int>(rig->parts.size());
      rig->parts.push_back(part);
      placed[i] = true;
      progress = true;
    }
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    // Still unplaced means the chain of parents never reaches a root, as when a names b as its
    // parent and b names a.
    if (placed[i]) continue;
    bool known = false;
    for (auto& o : raw) known = known || o.part.name == raw[i].parentName;
    r.fail("parts[" + std::to_string(i) + "].parent",
           known ? "parts '" + raw[i].part.name + "' and '" + raw[i].parentName +
                       "' are each other's ancestors"
                 : "no part named '" + raw[i].parentName + "'");
  }

  // Clips.
  if (auto cit = j.find("clips"); cit != j.end()) {
    if (!cit->is_object()) r.fail("clips", "expected {name: clip}");
    else
      for (auto& [name, c] : cit->items()) {
        std::string f = "clips." + name;
        if (!c.is_object()) {
          r.fail(f, "expected a clip object");
          continue;
        }
        r.onlyKnown(c, {"length", "loop", "ease", "keys", "show", "hide"}, f + ".");
        RigClip clip;
        for (const char* listName : {"show", "hide"}) {
          if (!c.contains(listName)) continue;
          std::string lf = f + "." + listName;
          const json& list = c[listName];
          if (!list.is_array()) {
            r.fail(lf, "expected [part names]");
            continue;
          }
          for (auto& n : list) {
            // An entry that is not a string takes the same path as an unknown name; dump() can
            // print it whatever its type.
            auto pi = n.is_string() ? index.find(n.get<std::string>()) : index.end();
            if (pi == index.end()) r.fail(lf, "no part named " + n.dump());
            else (std::string(listName) == "show" ? clip.show : clip.hide).push_back(pi->second);
          }
        }
        // Required even for a clip that only shows or hides parts. pose() wraps or clamps time by
        // this length.
        if (!c.contains("length") || !c["length"].is_number() || c["length"].get<float>() <= 0)
          r.fail(f + ".length", "missing or not a positive number of seconds");
        else clip.length = c["length"].get<float>();
        if (c.contains("loop")) {
          if (!c["loop"].is_boolean()) r.fail(f + ".loop", "expected a boolean");
          else clip.loop = c["loop"].get<bool>();
        }
        if (c.contains("ease")) {
          std::string e = c["ease"].is_string() ? c["ease"].get<std::string>() : "";
          if (e != "smooth" && e != "linear") r.fail(f + ".ease", "expected \"smooth\" or \"linear\"");
          clip.smooth = e != "linear";
        }
        if (c.contains("keys")) {
          if (!c["keys"].is_object()) r.fail(f + ".keys", "expected {part: {rotation, offset, scale}}");
          else
            for (auto& [partName, tr] : c["keys"].items()) {
              std::string tf = f + ".keys." + partName;
              auto pi = index.find(partName);
              if (pi == index.end()) {
                r.fail(tf, "no part named '" + partName + "'");
                continue;
              }
              if (!tr.is_object()) {
                r.fail(tf, "expected {rotation, offset, scale}");
                continue;
              }
              r.onlyKnown(tr, {"rotation", "offset", "scale"}, tf + ".");
              RigClip::Track track;
              if (tr.contains("rotation")) readKeys(r, tr["rotation"], tf + ".rotation", false, track.rotation);
              if (tr.contains("offset")) readKeys(r, tr["offset"], tf + ".offset", true, track.offset);
              if (tr.contains("scale")) readKeys(r, tr["scale"], tf + ".scale", true, track.scale);
              clip.tracks[pi->second] = std::move(track);
            }
        }
        // Stored even when some of its fields failed, so states naming it are not also reported as
        // having no clip.
        rig->clips[name] = std::move(clip);
      }
  }

  // States.
  if (auto sit = j.find("states"); sit != j.end()) {
    if (!sit->is_object()) r.fail("states", "expected {state: clip name}");
    else
      for (auto& [state, clipName] : sit->items()) {
        if (!clipName.is_string()) {
          r.fail("states." + state, "expected a clip name");
          continue;
        }
        std::string cn = clipName.get<std::string>();
        // Runs after the clips so the lookup sees them all. Without this check such a state would
        // quietly show the rest pose, since clipForState() would find nothing.
        if (!rig->clips.count(cn)) r.fail("states." + state, "state has no clip: no clip named '" + cn + "'");
        rig->states[state] = cn;
      }
  }
  // The steps above report and carry on, so the rig may be half read here. This test keeps it from
  // the caller, while one load can still list many problems.
  if (errors.size() != before) return nullptr;
  return rig;
}
