// Impact sounds of falling things (a contact made at rest, slower than half a unit per second, is
// silent), one behaviour under three names:
//  - sound_heavy_rock (a heavy rock): booms on pins, the ground, rock and enemy heads; an enemy
//    head that is a trigger booms once more through the trigger contact;
//  - collider_sound_treasure (the treasure chest): thuds on pins, the ground and rock;
//  - ban_chong_listener (a spike board): the chest's falling cue on pins and on the ground, which
//    must be named exactly "ground" here.
#pragma once
#include "audio/SoundManagerTarvexGame.h"
#include "core/contact_rules.h"
#include "platform/behaviour.h"

/// What one falling thing sounds on: the row each name is registered with.
struct LandingSoundKind {
  /// A collision with an object matching any of these plays the sound once.
  ContactMatchAny onCollision;
  /// A trigger contact with an object matching any of these plays it too (none: silent).
  ContactMatchAny onTrigger;
  void (SoundManagerTarvexGame::*play)();
};

class LandingSound : public Behaviour {
 public:
  explicit LandingSound(const LandingSoundKind& kind) : m_kind(kind) {}

  void onCollisionEnter(Collision& collision) override;
  void onTriggerEnter(Collider& other) override;

 private:
  void play();
  LandingSoundKind m_kind;
};
