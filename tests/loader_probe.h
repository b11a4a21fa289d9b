// Small component types the loader tests build scenes from (registered in the test binary only).
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/enum_codec.h"
#include "platform/ref.h"
#include "platform/vec.h"

enum class ProbeMood { Calm, Busy, Asleep };
ENUM_FIELD_NAMES(ProbeMood, Calm, Busy, Asleep)

/// Records its lifecycle hooks so tests can check their order.
class LoaderProbe : public Behaviour {
 public:
  int count = 0;
  float speed = 1;
  std::string label;
  bool flag = false;
  Vec2 point{};
  Ref<SceneObject> target;
  Ref<LoaderProbe> partner;
  std::vector<Ref<SceneObject>> list;
  ProbeMood mood = ProbeMood::Calm;

  /// "attached <label>" / "awake <label> target=<name>" in the order the hooks ran.
  static std::vector<std::string> s_log;

  void attached() override;
  void awake() override;
};

/// A component with no fields and no hooks.
class LoaderMarker : public Component {};
