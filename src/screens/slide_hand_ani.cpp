/*
 * Plays the animation once at start; an object without an Animator is left alone.
 */
#include "screens/slide_hand_ani.h"

#include "platform/render/render_components.h"
#include "platform/type_registry.h"

REGISTER_TYPE(slide_hand_ani, t) { (void)t; }

void slide_hand_ani::start() {
  if (auto* animator = gameObject().getComponent<Animator>()) animator->play("slide");
}
