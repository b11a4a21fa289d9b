// Field tables of the physics components, as scene and template files set them.
#include "platform/physics/physics.h"
#include "platform/type_registry.h"

/// A body type is written by name: "dynamic" or "kinematic".
template <>
struct FieldCodec<BodyType> {
  static const char* expected() { return "\"dynamic\" or \"kinematic\""; }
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
  static Json write(const BodyType& v) { return v == BodyType::Kinematic ? "kinematic" : "dynamic"; }
};

namespace {
template <class C>
void colliderFields(TypeBuilder<C>& t) {
  t.field("isTrigger", &Collider::isTrigger);
  t.field("offset", &Collider::offset);
  t.field("friction", &Collider::friction);
  t.field("bounciness", &Collider::bounciness);
}
}  // namespace

REGISTER_TYPE(Rigidbody, t) {
  t.field("bodyType", &Rigidbody::bodyType);
  t.field("gravityScale", &Rigidbody::gravityScale);
  t.field("mass", &Rigidbody::mass);
  t.field("linearDamping", &Rigidbody::linearDamping);
  t.field("angularDamping", &Rigidbody::angularDamping);
  t.field("fixedRotation", &Rigidbody::fixedRotation);
  t.field("useFullKinematicContacts", &Rigidbody::useFullKinematicContacts);
  t.field("bullet", &Rigidbody::bullet);
}

REGISTER_TYPE(BoxCollider, t) {
  colliderFields(t);
  t.field("size", &BoxCollider::size);
  t.field("edgeRadius", &BoxCollider::edgeRadius);
}

REGISTER_TYPE(CircleCollider, t) {
  colliderFields(t);
  t.field("radius", &CircleCollider::radius);
}

REGISTER_TYPE(PolygonCollider, t) {
  colliderFields(t);
  t.field("points", &PolygonCollider::points);
}

REGISTER_TYPE(EdgeCollider, t) {
  colliderFields(t);
  t.field("points", &EdgeCollider::points);
}

REGISTER_TYPE(HingeJoint, t) {
  t.field("connectedBody", &HingeJoint::connectedBody);
  t.field("anchor", &HingeJoint::anchor);
  t.field("connectedAnchor", &HingeJoint::connectedAnchor);
  t.field("autoConfigureConnectedAnchor", &HingeJoint::autoConfigureConnectedAnchor);
  t.field("enableCollision", &HingeJoint::enableCollision);
  t.field("useLimits", &HingeJoint::useLimits);
  t.field("lowerAngle", &HingeJoint::lowerAngle);
  t.field("upperAngle", &HingeJoint::upperAngle);
}
