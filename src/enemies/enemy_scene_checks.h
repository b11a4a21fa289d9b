// `pinfall validate` for the characters of a scene: each shipped scene is built (nothing starts)
// and checked for what its rules need and the loader cannot see:
//  - at most one controller and one manager of each enemy class (a manager holds one reference);
//  - every enemy root carries its class's tag and at least one trigger collider at or below it
//    (without one it counts as dead from the start);
//  - every reference that a rule reads is set (registered per type with requireReference);
//  - what acts on its parent has one (registered with requireParent, requireParentOfTag).
#pragma once
#include <string>
#include <vector>

/// Declares that a behaviour type's rules read a reference field, so a scene that leaves it
/// empty is reported. Call from a static initialiser:
///   [[maybe_unused]] const bool kNeedsBlood = requireReference("Girl_listen", "blood");
bool requireReference(const std::string& type, const std::string& field);

/// Declares that a behaviour type acts on its object's parent (it removes it), so an object that
/// carries it without a parent is reported; requireParentOfTag does the same for the colliders of
/// objects with a tag.
bool requireParent(const std::string& type);
bool requireParentOfTag(const std::string& tag);

class Scene;
/// Every problem of a built scene, one line each, each starting with `label`.
std::vector<std::string> checkSceneCharacters(Scene& scene, const std::string& label);
