// The enemies' body and head listeners: what a contact does to an enemy.
//
// Every enemy carries two trigger colliders with a listener each, on its body and on its head.
// When something begins to touch one, the listener tests its class's rules in order (by the other
// object's tag or name) and carries out every rule that matches: the enemy turns toward the
// intruder and strikes, gloats over a weapon, or dies, with its cues, delays and blood. A body
// listener that has engaged the player, the girl or the spider ignores every later contact; head
// listeners never close. The listener commands its enemy through its manager's class-wide
// reference; the other party's rules (player, girl, weapons) judge the same contact themselves.
#pragma once
#include <vector>

#include "core/contact_rules.h"
#include "enemies/enemy_kinds.h"
#include "platform/behaviour.h"
#include "platform/type_registry.h"

class EnemyListener;
class WalkingEnemy;

enum class ListenerClass {
  boss_listener, boss_listener2, boss_listener_goblin, boss_listener_goblin2,
  boss_listener_goblin3, boss_listener_goblin4, boss_throw_listner, boss_throw_listner2,
  spider_listener,
  head_boss_listener, head_boss_listener2, head_boss_Golbin, head_boss_Golbin2,
  head_boss_Golbin3, head_boss_Golbin4, head_boss_throw, head_boss_throw2, head_spider_listen,
};

struct ListenerRow {
  ListenerClass cls;
  const char* name;
  /// The enemy class it commands.
  EnemyClass enemy;
  /// A body listener closes once engaged; a head listener never does.
  bool body;
  /// The first boss's listeners write "out_" and the other's name to the debug log.
  bool logsContacts;
  /// Armed player: the enemy dies this long after the contact (blood after it, for the bosses).
  float dieLaterSeconds;
  bool bloodAfterDyingLater;
  /// Settings the class has.
  bool hasBlood;
  bool hasSkipWeapon;
  ContactRules<EnemyListener> rules;
};

const ListenerRow& listenerRow(ListenerClass cls);
const std::vector<ListenerRow>& listenerRows();

/// Every body and head listener, whichever of the eighteen names it was created under.
class EnemyListener final : public Behaviour {
 public:
  explicit EnemyListener(ListenerClass cls) : m_row(&listenerRow(cls)) {}

  /// The blood splash: a copy at the listener's place, removed 1 s later.
  TemplateRef blood;
  /// The second goblin only: weapons lying in the level are ignored.
  bool skip_weapon = false;

  const ListenerRow& row() const { return *m_row; }
  /// Engaged with the player, the girl or the spider: every later contact is ignored.
  bool engaged() const { return alReady; }

  void onTriggerEnter(Collider& other) override;

  // -- the rules' vocabulary ---------------------------------------------------------------
  /// The controller this listener commands, or null when its class has none in the level.
  WalkingEnemy* enemy() const;
  void engage() { alReady = true; }
  /// Turns the enemy toward a party: left when it is left of this listener.
  void turnTowards(const SceneObject& other);
  void turnAndStrike(const SceneObject& other);
  void die();
  /// The player touched the body: strike when it is unarmed; die later when it is armed.
  void meetPlayer(const SceneObject& playerBody);
  void spillBlood();
  void spillBloodAt(const SceneObject& other);
  /// After another enemy's body touched the spider: blood, the spider's cry and death 0.6 s on.
  void dieByEnemy();
  void dieLater(float seconds, bool bloodAfter);

 private:
  Sequence waitWasChem(float seconds, bool bloodAfter);
  Sequence waitDies();
  void spill(Vec3 position);

  const ListenerRow* m_row;
  bool alReady = false;
};

/// Markers on the bosses' heads: they carry no behaviour.
class boss_head final : public Behaviour {};
class boss_head2 final : public Behaviour {};
