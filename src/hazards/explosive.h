// The explosives, one behaviour under four names, each with its row of settings. The behaviour
// sits with its trigger collider on a child of the explosive's body. It is harmless for its
// first second; after that, the first contact that begins with what its row names sets it off,
// and on the next frame it explodes: the effect, the boom, the explosive gone (body and all),
// and everything tagged as a victim within the radius killed. The player or the girl dying fails
// the level. Two of them also break the wooden walls they touch. The effect-only one blows
// nothing up and is never removed: each ground contact leaves one more copy of its effect, the
// oldest removed beyond a few, so a bouncing one cannot fill the level.
#pragma once
#include <deque>

#include "core/contact_rules.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/type_registry.h"

/// What one explosive name does: the row it is registered with.
struct ExplosiveKind {
  /// The blast radius in world units; 0 for the effect-only explosive, which has no blast.
  float radius;
  /// An armed contact with an object matching any of these sets it off ...
  ContactMatchAny setOffBy;
  /// ... unless the object matches one of these.
  ContactMatchAny exceptFor;
  /// Breaks a wooden wall it touches (and goes off on it, whatever the exceptions say).
  bool breaksWalls;
  /// Kills the first thrower too.
  bool killsThrower;
};

class Explosive : public Behaviour {
 public:
  explicit Explosive(const ExplosiveKind& kind) : m_kind(kind) {}

  /// The explosion effect; a copy is spawned where the explosive goes off.
  TemplateRef explodeEffect;
  /// The blast radius (the row's, unless the level sets it).
  float radius = 0;
  /// Set off by a contact; consumed by the next frame.
  bool hasExploded = false;
  /// Armed: contacts are ignored until the first second has passed.
  bool wasCreate = false;

  const ExplosiveKind& kind() const { return m_kind; }

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  Sequence waitCreate();
  void Exploded();

 private:
  /// Spawns a copy of the effect here; returns it (null when the template is not set).
  SceneObject* spawnEffect();
  /// Kills the victims whose colliders overlap the blast circle.
  void blast();

  ExplosiveKind m_kind;
  /// The effect copies the effect-only explosive has left, oldest first.
  std::deque<Ref<SceneObject>> m_copies;
};

/// How many effect copies an effect-only explosive leaves at most; beyond, the oldest goes.
inline constexpr size_t kMaxLingeringEffects = 6;
