// Keeps every sprite of a layered character (a rig and its loose sprites) at the characters'
// sorting order, re-applied ten times a second.
#pragma once
#include <vector>

#include "platform/behaviour.h"

class SpriteRenderer;
class RigRenderer;

class control_layer : public Behaviour {
 public:
  /// Every sprite renderer among the object's descendants, inactive ones included.
  std::vector<Ref<SpriteRenderer>> m_SpriteGroup;
  /// Rigged renderers among them (their base order moves every part).
  std::vector<Ref<RigRenderer>> m_RigGroup;
  /// Seconds since the last sorting pass.
  float Update_Tic = 0;

  void start() override;
  void update() override;
};
