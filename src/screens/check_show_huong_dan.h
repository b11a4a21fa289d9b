// A level's tutorial overlay: shown at every start of its level, and recorded as seen
// ("direction_level_" + the level = 1). The first pin press or chain cut hides it.
#pragma once
#include "platform/behaviour.h"

class check_show_huong_dan : public Behaviour {
 public:
  void start() override;
};
