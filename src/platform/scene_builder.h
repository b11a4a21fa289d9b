// Building compiled object descriptions into a scene: objects and components created and their
// fields set in scene order, then references resolved, then attached(), then awake().
#pragma once
#include <string>
#include <vector>

#include "platform/loader_protos.h"

class Engine;
class SceneObject;

namespace loader {

/// Builds a batch into a throwaway scene of its own and returns every wrong value and dangling
/// reference; nothing reaches the running scene.
std::vector<std::string> checkBatch(const std::vector<const ObjectProto*>& roots);

/// Builds a batch (a scene, or one template copy) into the running scene, under `parent` or at
/// the root, optionally placed at a world position and rotation; runs attached() and awake().
/// Throws LoadError (leaving nothing behind) on an error, which a checked batch never has.
std::vector<SceneObject*> buildBatch(Engine& engine, const std::vector<const ObjectProto*>& roots,
                                     SceneObject* parent, bool placeWorld, Vec3 position, float rotation);

}  // namespace loader
