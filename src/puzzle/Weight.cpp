#include "puzzle/Weight.h"

#include "platform/type_registry.h"

namespace {
/// The attachment points on the weight, in its own units, by chain index.
constexpr Vec2 kAttachmentPoints[] = {{0, 1}, {-0.3f, 0}, {0.3f, 0}};
}  // namespace

REGISTER_TYPE(Weight, t) { t.field(FIELD(distanceFromChainEnd)); }

Vec2 Weight::attachmentPoint(int index_rope) {
  if (index_rope < 0 || index_rope > 2) return {0, 0};
  return kAttachmentPoints[index_rope];
}

void Weight::ConnectRopeEnd(Rigidbody& endRB, int index_rope) {
  auto* joint = gameObject().addComponent<HingeJoint>();
  joint->autoConfigureConnectedAnchor = false;
  joint->connectedBody = &endRB;
  if (index_rope < 0 || index_rope > 2) return;  // hinged at the default anchors
  joint->anchor = kAttachmentPoints[index_rope];
  joint->connectedAnchor = {0, -distanceFromChainEnd};
}
