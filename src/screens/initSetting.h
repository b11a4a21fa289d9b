// Shows the settings screen's music and sound switches in their stored state.
#pragma once
#include <string>

#include "platform/behaviour.h"

class initSetting : public Behaviour {
 public:
  Ref<SceneObject> music_status;
  Ref<SceneObject> sound_status;
  std::string turn_on;
  std::string turn_off;

  void start() override { initData(); }
  void initData();
};
