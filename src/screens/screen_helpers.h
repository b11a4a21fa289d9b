// Small helpers shared by the screen behaviours.
#pragma once
#include <string>

class SceneObject;
class SoundManagerTarvexGame;

namespace screens {

/// The lasting sound manager (made on demand when a scene has none).
SoundManagerTarvexGame& sound();
/// The click cue every button plays first.
void playClick();

/// The first object named `name` in `root`'s tree, inactive ones included (a panel's hidden
/// buttons cannot be found by the scene's lookups, which see active objects only).
SceneObject* findInTree(SceneObject& root, const std::string& name);

/// Sets the sprite of an object's UI image, when it has one.
void setImageSprite(SceneObject* object, const std::string& sprite);

/// Shows or hides an object when there is one.
void setActive(SceneObject* object, bool active);

}  // namespace screens
