// The girl's controller: her animations, her turns and her death. She never walks; her own body
// rules (Girl_listen) and the player's decide what happens to her.
#pragma once
#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/ref.h"
#include "platform/render/render_components.h"

class Girl_Move : public Behaviour {
 public:
  /// The dynamic body of her root.
  Ref<Rigidbody> m_rigidbody;
  /// The first animator on her root or below it.
  Ref<Animator> m_Animator;
  /// Her root object (tag "Girl").
  Ref<SceneObject> girl;

  /// Greets the player who reached her.
  void play_girl_fun();
  /// She is killed: the cry, "die", and her body frozen where it lies.
  void player_Get_Die();
  void play_girl_idle();
  void play_girl_feel_love();
  void FilpLeft();
  void FilpRight();

  void start() override;

 private:
  void play(const char* state);
  void stop();
};
