#include "puzzle/Rope.h"

#include <cmath>

#include "enemies/enemy_scene_checks.h"
#include "platform/engine.h"
#include "platform/trace.h"
#include "puzzle/Weight.h"

namespace {

/// Where a link hangs on the one above it, in that link's own units: 1.4 below its origin.
constexpr Vec2 kBelowLink{0, -1.4f};
/// The first link hangs from the hook's origin.
constexpr Vec2 kHookOrigin{0, 0};

// A rope is built from all three: `pinfall validate` reports a scene that leaves one empty.
[[maybe_unused]] const bool kNeedsHook = requireReference("Rope", "hook");
[[maybe_unused]] const bool kNeedsLink = requireReference("Rope", "linkPrefab");
[[maybe_unused]] const bool kNeedsWeight = requireReference("Rope", "weigth");

}  // namespace

REGISTER_TYPE(Rope, t) {
  t.field(FIELD(hook));
  t.field(FIELD(linkPrefab));
  t.field(FIELD(weigth));
  t.field(FIELD(links));
  t.field(FIELD(index_rope));
}

std::vector<std::string> Rope::missingParts() const {
  std::vector<std::string> missing;
  if (!hook) missing.push_back("hook");
  if (linkPrefab.empty()) missing.push_back("linkPrefab");
  if (!weigth) missing.push_back("weigth");
  return missing;
}

void Rope::GenerateRope() {
  if (links <= 0) return;
  if (auto missing = missingParts(); !missing.empty()) {
    debugLog("rope '" + gameObject().name + "' has no " + missing.front() + ": no chain is built");
    return;
  }
  // The chain is laid out on the line from the hook toward the weight, so that it starts where it
  // will hang rather than springing there on its first step.
  const Vec2 from = hook->gameObject().transformPoint(kHookOrigin);
  Vec2 toward = weigth->gameObject().transformPoint(weigth->attachmentPoint(index_rope)) - from;
  if (toward.length() < 1e-4f) toward = {0, -1};
  const float degrees = std::atan2(toward.x, -toward.y) * 180.0f / 3.14159265f;
  Rigidbody* previous = hook.get();
  for (int i = 0; i < links; ++i) {
    SceneObject* link = engine().instantiate(linkPrefab.path, &gameObject());
    auto* joint = link ? link->getComponent<HingeJoint>() : nullptr;
    auto* body = link ? link->getComponent<Rigidbody>() : nullptr;
    if (!joint || !body) {
      debugLog("rope '" + gameObject().name + "': the link template '" + linkPrefab.path +
               "' needs a rigid body and a hinge joint: the chain stops here");
      if (link) engine().destroy(link);
      return;
    }
    joint->connectedBody = previous;
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = i == 0 ? kHookOrigin : kBelowLink;
    link->setRotation(degrees);
    Vec2 at = previous->gameObject().transformPoint(joint->connectedAnchor);
    link->setPosition({at.x, at.y, link->position().z});
    m_links.emplace_back(link);
    if (i < links - 1)
      previous = body;
    else
      weigth->ConnectRopeEnd(*body, index_rope);
  }
}
