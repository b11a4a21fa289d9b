/*
 * Takes the level number from the load_new_scene on the same object and sets the button's look
 * once, at start. An open button keeps its own colour and stays as it was.
 */
#include "screens/lock_level_button.h"

#include "core/GameManagerTarvex.h"
#include "core/init_data_level.h"
#include "platform/engine.h"
#include "platform/render/render_components.h"
#include "platform/scene_manager.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"
#include "screens/load_new_scene.h"

REGISTER_TYPE(lock_level_button, t) {
  t.field(FIELD(lockIcon));
  t.field(FIELD(lockedColor));
}

void lock_level_button::start() {
  auto* destination = gameObject().getComponent<load_new_scene>();
  // Level 0 covers a button with no destination. The scene check below reads destination only when
  // level is above 0, so it is not reached with a null pointer.
  const int level = destination ? init_data_level::levelFromSceneName(destination->name_new_level) : 0;
  // A level not reached yet, or one this build does not ship, cannot be played from here.
  const bool locked = level > GameManagerTarvex::getUnclockLevel() ||
                      (level > 0 && !engine().scenes().exists(destination->name_new_level));
  if (lockIcon) lockIcon->setActive(locked);
  if (!locked) return;
  if (auto* button = gameObject().getComponent<UIButton>()) button->interactable = false;
  if (auto* face = gameObject().getComponent<UIImage>()) face->color = lockedColor;
}
