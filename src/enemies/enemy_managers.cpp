/*
 * Binds each manager name to an enemy class and each class to its static reference. At start a
 * manager settles which controller is its own and stores it through enemyReference, the same
 * switch that publishedEnemy reads, so writer and readers cannot disagree about the slot.
 */
#include "enemies/enemy_managers.h"

#include "platform/type_registry.h"

namespace {

const FamilyRow<EnemyClass> kManagers[] = {
    {"Boss_Manager", EnemyClass::Boss},
    {"Boss_Manager2", EnemyClass::Boss2},
    {"Boss_Manager_Golbin", EnemyClass::Goblin},
    {"Boss_Manager_Golbin2", EnemyClass::Goblin2},
    {"Boss_Manager_Golbin3", EnemyClass::Goblin3},
    {"Boss_Manager_Golbin4", EnemyClass::Goblin4},
    {"Boss_Throw_Manager", EnemyClass::Throw},
    {"Boss_Throw_Manager2", EnemyClass::Throw2},
    {"Spider_Manager", EnemyClass::Spider},
};

}  // namespace

REGISTER_FAMILY(EnemyManager, kManagers, t) { t.field(FIELD(mover)); }
REGISTER_STATIC_RESET([] {
  for (const EnemyRow& row : enemyRows()) enemyReference(row.cls).reset();
});

Ref<WalkingEnemy>& enemyReference(EnemyClass cls) {
  switch (cls) {
    case EnemyClass::Boss: return Boss_Manager::Boss_Move;
    case EnemyClass::Boss2: return Boss_Manager2::Boss_Move;
    case EnemyClass::Goblin: return Boss_Manager_Golbin::Boss_Move;
    case EnemyClass::Goblin2: return Boss_Manager_Golbin2::Boss_Move;
    case EnemyClass::Goblin3: return Boss_Manager_Golbin3::Boss_Move;
    case EnemyClass::Goblin4: return Boss_Manager_Golbin4::Boss_Move;
    case EnemyClass::Throw: return Boss_Throw_Manager::Boss_Move;
    case EnemyClass::Throw2: return Boss_Throw_Manager2::Boss_Move;
    case EnemyClass::Spider: return Spider_Manager::Boss_Move;
  }
  // Reached only by a value outside the enum, since each of the nine classes has its case.
  return Boss_Manager::Boss_Move;
}

void EnemyManager::start() {
  // A mover set in the scene wins; the search covers this object only.
  if (!mover) mover = componentOfType<WalkingEnemy>(gameObject(), enemyRow(m_class).controller);
  // A controller of another class is not this manager's to publish.
  if (mover && mover->row().cls != m_class) mover.reset();
  // Stored even when empty, which clears what an earlier level left. Of two managers of one class,
  // the last to start wins.
  enemyReference(m_class) = mover;
}
