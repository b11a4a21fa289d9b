// The girl's body trigger (tag "Girl_Body"): lava, a thrown stone or an enemy kill her and fail
// the level, with the player's oh-no death; the player reaching her is greeted with a smile and
// a jump (the player's own body rule wins the level). Her fate, once decided by lava, a stone or
// the player, closes the rule set.
#pragma once
#include "core/contact_rules.h"
#include "platform/behaviour.h"
#include "platform/type_registry.h"

class Girl_listen : public Behaviour {
 public:
  /// The blood splash made where her body is when a stone hits her.
  TemplateRef blood;

  bool fateDecided() const { return check_show_complete; }

  void onTriggerEnter(Collider& other) override;

 private:
  static const ContactRules<Girl_listen>& rules();
  void burnInLava(SceneObject& lava);
  void cheerAtTreasure(SceneObject& treasure);
  void struckByEnemy(SceneObject& enemyBody);
  void reachedByPlayer(SceneObject& playerBody);
  void hitByStone(SceneObject& stone);

  Sequence waitToFail();
  Sequence waitToWin();
  Sequence wait_Was_Chem_GetDie();

  void splashBlood();

  bool check_show_complete = false;
};
