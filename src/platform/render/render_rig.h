// Rigged characters: assets/art/<rig>.rig.json — parts with pivots and animation clips.
//
//   { "parts": [
//       { "name": "body", "sprite": "player_body", "pivot": [0, 0.45], "order": 2 },
//       { "name": "head", "sprite": "player_head", "parent": "body", "pivot": [0, 0.3],
//         "order": 4, "rotation": 0, "scale": [1, 1] } ],
//     "clips": {
//       "idle": { "length": 1.2, "loop": true, "ease": "smooth",
//                 "keys": { "head": { "rotation": [[0, 0], [0.6, 4], [1.2, 0]],
//                                     "offset":   [[0, [0, 0]], [0.6, [0, 0.02]]],
//                                     "scale":    [[0, [1, 1]]] } } } },
//     "states": { "01_ Idle": "idle" } }
//
// A part without "sprite" is a joint only (it moves its children and draws nothing). A part with
// "visible": false is hidden unless the playing clip lists it in "show"; a clip's "hide" hides
// parts for its duration (faces, a held sword).
// A part's "pivot" is where its joint sits in its parent's space (the rig's space for a root
// part); its sprite is drawn with the sprite's origin on that joint. Parts draw at the renderer's
// sorting order plus their "order". An animator state names a clip through "states"; a clip holds
// keyframes (seconds, value) of rotation (degrees, added), offset (added to the pivot) and scale
// (multiplied) per part. A looping clip wraps; any other holds its last pose.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/render_affine.h"
#include "platform/vec.h"

struct RigPart {
  std::string name;
  std::string sprite;
  int parent = -1;  ///< index into Rig::parts, always lower than this part's own
  Vec2 pivot{};
  float rotation = 0;
  Vec2 scale{1, 1};
  int order = 0;
  bool visible = true;
};

struct RigClip {
  struct FloatKey {
    float t;
    float v;
  };
  struct VecKey {
    float t;
    Vec2 v;
  };
  struct Track {
    std::vector<FloatKey> rotation;
    std::vector<VecKey> offset;
    std::vector<VecKey> scale;
  };
  float length = 1;
  bool loop = true;
  bool smooth = true;
  /// By part index.
  std::map<int, Track> tracks;
  std::vector<int> show, hide;
};

struct Rig {
  std::string name;
  /// Parents come before their children.
  std::vector<RigPart> parts;
  std::map<std::string, RigClip> clips;
  /// Animator state → clip name.
  std::map<std::string, std::string> states;

  const RigClip* clipForState(const std::string& state) const;
  /// Each part's transform from part space to rig space at `seconds` into `state` (the rest pose
  /// when the state has no clip).
  std::vector<Affine2> pose(const std::string& state, double seconds) const;
  /// Which parts draw in `state`.
  std::vector<bool> visibility(const std::string& state) const;
};

/// Parses a rig file's JSON; every problem goes to `errors` as "<label>: <field>: what". Sprite
/// names are not checked here (see the art validator). Null when the rig cannot be drawn.
std::unique_ptr<Rig> parseRig(const nlohmann::json& j, const std::string& label,
                              std::vector<std::string>& errors);
