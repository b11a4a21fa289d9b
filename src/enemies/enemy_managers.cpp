#include "enemies/enemy_managers.h"

#include "platform/type_registry.h"

#define REGISTER_ENEMY_MANAGER(T)                         \
  REGISTER_TYPE(T, t) { t.field("mover", &T::mover); }    \
  REGISTER_STATIC_RESET([] { T::Boss_Move.reset(); });

REGISTER_ENEMY_MANAGER(Boss_Manager)
REGISTER_ENEMY_MANAGER(Boss_Manager2)
REGISTER_ENEMY_MANAGER(Boss_Manager_Golbin)
REGISTER_ENEMY_MANAGER(Boss_Manager_Golbin2)
REGISTER_ENEMY_MANAGER(Boss_Manager_Golbin3)
REGISTER_ENEMY_MANAGER(Boss_Manager_Golbin4)
REGISTER_ENEMY_MANAGER(Boss_Throw_Manager)
REGISTER_ENEMY_MANAGER(Boss_Throw_Manager2)
REGISTER_ENEMY_MANAGER(Spider_Manager)

WalkingEnemy* publishedEnemy(EnemyClass cls) {
  switch (cls) {
    case EnemyClass::Boss: return Boss_Manager::Boss_Move.get();
    case EnemyClass::Boss2: return Boss_Manager2::Boss_Move.get();
    case EnemyClass::Goblin: return Boss_Manager_Golbin::Boss_Move.get();
    case EnemyClass::Goblin2: return Boss_Manager_Golbin2::Boss_Move.get();
    case EnemyClass::Goblin3: return Boss_Manager_Golbin3::Boss_Move.get();
    case EnemyClass::Goblin4: return Boss_Manager_Golbin4::Boss_Move.get();
    case EnemyClass::Throw: return Boss_Throw_Manager::Boss_Move.get();
    case EnemyClass::Throw2: return Boss_Throw_Manager2::Boss_Move.get();
    case EnemyClass::Spider: return Spider_Manager::Boss_Move.get();
  }
  return nullptr;
}
