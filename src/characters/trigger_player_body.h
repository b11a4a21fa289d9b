// The player's body trigger (tag "Player_Body"): decides the player's fate from what touches it.
//
// Treasure particles, the treasure chest and the girl win the level 1.8 s later (unless the
// player dies meanwhile); lava, poison gas, thrown stones, spike boards and an unarmed touch of an
// enemy kill the player and fail it; an armed touch of an enemy starts a sword attack. Once the
// player's fate is decided, the whole rule set is closed for the rest of the level.
#pragma once
#include "core/contact_rules.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/type_registry.h"
#include "platform/vec.h"

class trigger_player_body : public Behaviour {
 public:
  /// The player's root object (tag "Player").
  Ref<SceneObject> player;
  /// The blood splash made where the body is when the player is hurt.
  TemplateRef blood;

  /// An explosion elsewhere killed the player. Raises no outcome: the explosive fails the level.
  static void getDieOutSide();

  void start() override;
  void onTriggerEnter(Collider& other) override;

  static void resetStatics();
  /// The guards, for tests and tools.
  static bool fateDecided() { return check_show_complete; }
  static bool diedBefore() { return wasDie_Before; }

 private:
  Sequence waitToShowWin();
  Sequence waitIshaveFail();
  Sequence wait_Was_Chem_GetDie();
  Sequence delayChemBoss(Vec3 pos);
  Sequence waitMoveLeftRight();

  /// A copy of `blood` at this object's position and rotation, removed 1 s later.
  void splashBlood();
  /// Turns the player toward a world x.
  void faceTowards(float x);
  /// The rules of the body, one row each, in the order they are tested.
  static const ContactRules<trigger_player_body>& rules();
  void touchTreasure(SceneObject& particle);
  void burnInLava(SceneObject& lava);
  void hitByStone(SceneObject& stone);
  void breathePoison(SceneObject& gas);
  /// The unarmed death by an enemy, or the armed attack on it.
  void meetEnemy(SceneObject& enemyBody, bool raiseSortingOrder);
  void reachGirl(SceneObject& girlBody);
  void reachChest(SceneObject& chest);
  void fallOnSpikes(SceneObject& board);
  /// The player is dead: the rule set closes and a pending victory is cancelled.
  static void decideDeath();

  /// The player has died in this level; cancels a pending victory.
  static bool wasDie_Before;
  /// The player's fate in this level is decided; further contacts are ignored.
  static bool check_show_complete;
};
