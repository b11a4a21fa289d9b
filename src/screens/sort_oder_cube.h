// Gives its object's renderer a fixed sorting order when the scene starts.
#pragma once
#include "platform/behaviour.h"

class sort_oder_cube : public Behaviour {
 public:
  /// The sorting order to give.
  int order = 0;
  /// The object's own renderer (a sprite or a rig), once found.
  Ref<Component> MyRenderer;

  void start() override;
};
