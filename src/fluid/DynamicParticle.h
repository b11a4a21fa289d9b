// One small physics body of a liquid or of loose matter. Its material state sets its gravity, its
// enabled collider, its picture and (gas) its physics layer; it stretches with its speed, may fade
// over a lifetime, and reacts on collisions: water cools lava into steam (the first time in the
// program) or rock (every later time; rock made so reacts to water no more), water on rock turns
// to steam, lava on rock turns to rock, and lava on gold or diamonds burns them into gas and fails
// the level.
//
// Other rules see a particle's material by its object's name ("DUNG_NHAM" lava, "VANG" gold,
// "KIMCUONG", "KIMCUONG_DO" diamonds, "ROCK", "GAS_GREEN"); the name never changes with the state.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/enum_codec.h"
#include "platform/ref.h"

enum class STATES { WATER = 0, LAVA = 1, GAS = 2, VANG = 3, KIMKUONG = 4, KIMKUONG_DO = 5,
                    ROCK = 6, GAS_GREEN = 7, NONE = 8 };
// Level files name a particle's state: "currentState": "VANG".
ENUM_FIELD_NAMES(STATES, WATER, LAVA, GAS, VANG, KIMKUONG, KIMKUONG_DO, ROCK, GAS_GREEN, NONE)

class DynamicParticle : public Behaviour {
 public:
  /// Upward push given to gas each frame, as to a body of one kilogram (scaled by the particle's
  /// mass), while it rises slower than a slow drift.
  static constexpr float GAS_FLOATABILITY = 7.0f;

  /// The material state (the particle's asset or level may store one; NONE becomes WATER).
  STATES currentState = STATES::NONE;
  /// The picture shown now.
  Ref<SceneObject> currentImage;
  /// One picture per state, indexed by the state's value (0 to 7). An entry the asset leaves
  /// empty is made from `particleSprites` when the particle first enters that state, so a drop
  /// carries only the pictures of the states it has been in (most only ever have one).
  std::vector<Ref<SceneObject>> particleImages;
  /// The sprite of each state's picture, indexed like particleImages.
  std::vector<std::string> particleSprites;
  /// The sorting order of the pictures made from particleSprites.
  int pictureSortingOrder = 15;
  /// Seconds from entering the current state to vanishing; 0 never fades.
  float particleLifeTime = 3;
  /// Game time at which the current state was entered.
  double startTime = 0;

  /// Water-on-lava contacts so far in this level (cleared as each scene begins).
  static int count_water_come_gas;
  /// A lava particle already started the burned-treasure fail; cleared by every new particle.
  static bool complete_show_flag;

  /// Changes the material; the same state again changes nothing (the fade does not restart).
  void SetState(STATES newState);

  /// Switches on the collider of the stored state (WATER for none): the template builds every
  /// collider switched off, so a drop only ever builds the shape of the state it is in.
  void attached() override;
  void awake() override;
  void update() override;
  void onCollisionEnter(Collision& collision) override;

  static void resetStatics();

 private:
  Sequence waitIshaveFail();
  void stretch();
  void fade();
  /// Enables the collider at `index` of this object's colliders and disables every other.
  void enableColliderAt(int index);
  /// The picture of a state: the asset's, or one made now from its sprite; null without either.
  SceneObject* pictureFor(int index);
  /// Reaction rock: takes 0.5 off each scale component.
  void shrinkIntoRock();
};
