// The player's simpler body rule sets: player_triger2 and player_trigger_23, one class with a row
// each. They judge trigger contacts and solid collisions, close themselves with a guard of their
// own (one per name, for the whole level), and win without asking whether the player died first.
// player_trigger_23 also wins 1.8 s after an armed player meets an enemy.
//
// A level gives its player one of them in place of the main body rules by adding the matching
// template under the player (characters/body_triger2, characters/body_trigger_23) and switching
// the player's "body" off.
#pragma once
#include "core/contact_rules.h"
#include "platform/behaviour.h"

struct PlayerTriggerVariantKind {
  /// An armed meeting with an enemy also wins, 1.8 s later.
  bool armedFightWins = false;
  /// The variant's guard, class-wide: one per name.
  bool* guard = nullptr;
};

class PlayerTriggerVariant : public Behaviour {
 public:
  explicit PlayerTriggerVariant(PlayerTriggerVariantKind kind) : m_kind(kind) {}

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(Collision& collision) override;

  /// This name's guard: the player's fate is decided for this rule set.
  bool fateDecided() const { return *m_kind.guard; }
  static void resetStatics();

 private:
  static const ContactRules<PlayerTriggerVariant>& triggerRules();
  static const ContactRules<PlayerTriggerVariant>& collisionRules();
  void decide() { *m_kind.guard = true; }
  void touchTreasureClosing(SceneObject&);
  void touchTreasure(SceneObject&);
  void meetEnemy(SceneObject&);
  void burnInLava(SceneObject&);
  void breathePoison(SceneObject&);
  void reachGirl(SceneObject&);

  Sequence waitToShowWin();
  Sequence waitIshaveFail();
  Sequence wait_Was_Chem_GetDie();

  PlayerTriggerVariantKind m_kind;
};
