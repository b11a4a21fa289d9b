/*
 * Gives the screens one way to reach the sound manager and object helpers that accept a null
 * object.
 */
#include "screens/screen_helpers.h"

#include "audio/SoundManagerTarvexGame.h"
#include "platform/render/render_components.h"
#include "platform/scene_object.h"

namespace screens {

SoundManagerTarvexGame& sound() { return *SoundManagerTarvexGame::getInstance(); }

void playClick() { sound().playSoundClick(); }

// Searches depth first, the root included: a match deep under the first child wins over the second
// child itself. Returns null when nothing matches.
SceneObject* findInTree(SceneObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (SceneObject* child : root.children())
    if (SceneObject* hit = findInTree(*child, name)) return hit;
  return nullptr;
}

void setImageSprite(SceneObject* object, const std::string& sprite) {
  if (!object) return;
  if (auto* image = object->getComponent<UIImage>()) image->sprite = sprite;
}

void setActive(SceneObject* object, bool active) {
  if (object) object->setActive(active);
}

}  // namespace screens
