// The girl's controller: her animations, her turns and her death. She never walks; her own body
// rules (Girl_listen) and the player's decide what happens to her.
#pragma once
#include "characters/character_body.h"
#include "platform/ref.h"

class Girl_Move : public CharacterBody {
 public:
  /// Her root object (tag "Girl"), found in the start step.
  Ref<SceneObject> girl;

  /// Greets the player who reached her.
  void play_girl_fun();
  /// She is killed: the cry, "die", and her body frozen where it lies.
  void player_Get_Die();
  void play_girl_idle();
  void play_girl_feel_love();

  void start() override;
};
