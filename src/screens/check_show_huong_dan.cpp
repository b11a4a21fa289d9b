#include "screens/check_show_huong_dan.h"

#include <string>

#include "core/GameManagerTarvex.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/type_registry.h"

REGISTER_TYPE(check_show_huong_dan, t) { (void)t; }

void check_show_huong_dan::start() {
  const std::string key = "direction_level_" + std::to_string(GameManagerTarvex::getCurrentLevel());
  // Read for the record only: the tutorial shows at every start of its level.
  (void)engine().store().getInt(key, 0);
  engine().store().setInt(key, 1);
  engine().store().save();
}
