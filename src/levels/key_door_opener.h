// The openers that act when a pin passes their trigger zone: one class, a row per name. A row
// says which pin (a fixed name, the name set in the level, or several names counted), whether the
// zone acts once or on every pass, the wait before the walk, how the player walks to `target`
// (plain, or with the sword when armed), whether the first boss walks too, and how the walk stops.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "hazards/walk_to_marker.h"
#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/vec.h"

struct KeyOpenerKind {
  /// The pin's fixed name; null when the level names it (`namekey`, `nameKey`).
  const char* pinName = nullptr;
  /// Pins counted: 0 for one pin, else how many of `namekey1`.. must pass.
  int countedPins = 0;
  enum class Once { EveryPass, Readly, StartMove } once = Once::EveryPass;
  /// Seconds between the pass and the walk.
  float delay = 0;
  bool playerWalks = true;
  WalkForm walk = WalkForm::Plain;
  /// The first boss walks: toward the player's x, or toward the x of `target`.
  enum class Enemy { None, TowardPlayer, TowardTarget } enemy = Enemy::None;
  /// How the player's walk stops: never; a test from the scene's start; a test once the pin has
  /// passed; the counted pins' strict test.
  enum class Stop { None, Live, AfterStart, Counted } stop = Stop::None;
  WalkForm stopForm = WalkForm::Plain;
  /// The boss's stop test runs only in frames where the player's had not yet fired.
  bool bossStopsWithPlayer = false;
  /// The opener does nothing at all.
  bool inert = false;
};

class KeyDoorOpener : public Behaviour {
 public:
  explicit KeyDoorOpener(KeyOpenerKind kind) : m_kind(kind) {}

  Ref<SceneObject> target;
  std::string namekey, nameKey, namekey1, namekey2, namekey3;
  int count = 0;
  bool readly = false;
  bool start_move = false;
  bool lefRUn = false;
  bool istop = false;
  bool istopBoss = false;
  Ref<SceneObject> player;
  Ref<SceneObject> boss;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

  const KeyOpenerKind& kind() const { return m_kind; }

 private:
  /// The name the pin must have (the row's, or the level's).
  const std::string& pinName() const;
  void countPin(SceneObject& pin);
  /// False for a second collider of a pin already counted in this slide.
  bool newPass(SceneObject& pin);
  void walk();
  Sequence waitToMove();
  /// The boss's stop test against a reference x.
  void stopBossAt(float x);
  bool playerX(float& x) const;

  KeyOpenerKind m_kind;
  std::string m_fixedPin;
  /// The player has been sent walking to `target`.
  bool m_playerSent = false;
  /// The pins counted in their current slide, with the rest they slide from: a pin's bar and
  /// handle are two colliders, and the second entering in the same slide is the same pass.
  std::vector<std::pair<Ref<SceneObject>, Vec3>> m_counted;
};
