/*
 * Checks what enters the trigger against one exact name, two exact tags and one tag substring,
 * then plays the switch animation and hands the board to the physics simulation.
 */
#include "levels/switch_listen_77.h"

#include "audio/SoundManagerTarvexGame.h"
#include "core/names.h"
#include "enemies/enemy_scene_checks.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/type_registry.h"

namespace {
/// The animator state of a thrown switch.
constexpr char kSwitchOn[] = "on_switch";
}  // namespace

REGISTER_TYPE(switch_listen_77, t) {
  t.field(FIELD(switch_chong));
  t.field(FIELD(ban_chong));
}
[[maybe_unused]] const bool kNeedsSwitch = requireReference("switch_listen_77", "switch_chong");
[[maybe_unused]] const bool kNeedsBoard = requireReference("switch_listen_77", "ban_chong");

// The tests are independent, not a chain: a collider with both the pin's name and the rock's tag
// throws twice.
void switch_listen_77::onTriggerEnter(Collider& other) {
  const SceneObject& o = other.gameObject();
  if (o.name == names::kSlowPinName) throwSwitch();
  if (o.tag == names::kPlayerBodyTag) throwSwitch();
  if (o.tag == names::kRollingRockTag) throwSwitch();
  if (o.tag.find(names::kBossTag) != std::string::npos) throwSwitch();
}

// With no sound manager, reference or component, that step is skipped and the others still run.
void switch_listen_77::throwSwitch() {
  if (auto* sound = SoundManagerTarvexGame::getInstance()) sound->TURN_ON_SWITCH();
  if (switch_chong)
    if (auto* animator = switch_chong->getComponent<Animator>()) animator->play(kSwitchOn);
  if (ban_chong)
    if (auto* body = ban_chong->getComponent<Rigidbody>()) body->setBodyType(BodyType::Dynamic);
}
