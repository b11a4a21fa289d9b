// Field tables of the physics components, as scene and template files set them.
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

/// A body type is written by name: "dynamic" or "kinematic".
template <>
struct FieldCodec<BodyType> {
  static const char* expected() { return "\"dynamic\" or \"kinematic\""; }
  // An empty string means success; otherwise the text is the error and `out` keeps its old value.
  // Names match by exact case, so "Dynamic" is refused.
  static std::string read(BodyType& out, const Json& j, LoadContext&) {
    if (j.is_string()) {
      const std::string& s = j.get_ref<const std::string&>();
      if (s == "dynamic") {
        out = BodyType::Dynamic;
        return {};
      }
      if (s == "kinematic") {
        out = BodyType::Kinematic;
        return {};
      }
    }
    return std::string("expected ") + expected();
  }
  // Writes the same names that read() takes, so a saved value loads back unchanged.
  static Json write(const BodyType& v) { return v == BodyType::Kinematic ? "kinematic" : "dynamic"; }
};

namespace {
// The fields are members of the Collider base, while the table belongs to the concrete type C, so
// each collider type calls this for itself.
template <class C>
void colliderFields(TypeBuilder<C>& t) {
  t.field(FIELD_OF(Collider, isTrigger));
  t.field(FIELD_OF(Collider, offset));
  t.field(FIELD_OF(Collider, friction)).range(ranges::nonNegative);
  t.field(FIELD_OF(Collider, bounciness)).range(ranges::nonNegative);
}
}  // namespace

REGISTER_TYPE(Rigidbody, t) {
  // Setting the field does not itself change the Box2D body: applyDeferred() does that when it
  // differs from m_appliedType.
  t.field(FIELD(bodyType));
  t.field(FIELD(gravityScale));
  t.field(FIELD(mass)).range(ranges::nonNegative);
  t.field(FIELD(linearDamping)).range(ranges::nonNegative);
  t.field(FIELD(angularDamping)).range(ranges::nonNegative);
  t.field(FIELD(fixedRotation));
  t.field(FIELD(useFullKinematicContacts));
  t.field(FIELD(bullet));
}

REGISTER_TYPE(BoxCollider, t) {
  colliderFields(t);
  t.field(FIELD(size));
  t.field(FIELD(edgeRadius)).range(ranges::nonNegative);
}

REGISTER_TYPE(CircleCollider, t) {
  colliderFields(t);
  t.field(FIELD(radius)).range(ranges::nonNegative);
}

REGISTER_TYPE(PolygonCollider, t) {
  colliderFields(t);
  t.field(FIELD(points));
}

REGISTER_TYPE(EdgeCollider, t) {
  colliderFields(t);
  t.field(FIELD(points));
}

REGISTER_TYPE(HingeJoint, t) {
  t.field(FIELD(connectedBody));
  t.field(FIELD(anchor));
  t.field(FIELD(connectedAnchor));
  // While this is true, syncJoint() overwrites connectedAnchor as it builds the joint, so a value
  // given for it in a file is lost.
  t.field(FIELD(autoConfigureConnectedAnchor));
  t.field(FIELD(enableCollision));
  t.field(FIELD(useLimits));
  // Limits are in degrees and converted when the joint is built: 90 becomes about 1.571 radians.
  // Both must be finite even with useLimits off, or no joint is made.
  t.field(FIELD(lowerAngle));
  t.field(FIELD(upperAngle));
}
