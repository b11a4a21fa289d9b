/*
 * Lets scene JSON fill a probe's registered fields, and has the probe's hooks append to one shared
 * log whose order tests can read; a static reset empties that log.
 */
#include "loader_probe.h"

#include "platform/type_registry.h"

std::vector<std::string> LoaderProbe::s_log;

void LoaderProbe::attached() { s_log.push_back("attached " + label); }

void LoaderProbe::awake() {
  // An unset target is logged as "-", which shows whether references were bound before awake ran.
  s_log.push_back("awake " + label + " target=" + (target ? target->name : std::string("-")));
}

REGISTER_TYPE(LoaderProbe, t) {
  t.field(FIELD(count));
  t.field(FIELD(speed));
  t.field(FIELD(label));
  t.field(FIELD(flag));
  t.field(FIELD(point));
  t.field(FIELD(target));
  t.field(FIELD(partner));
  t.field(FIELD(list));
  t.field(FIELD(mood));
}
REGISTER_TYPE(LoaderMarker, t) {}
REGISTER_STATIC_RESET([] { LoaderProbe::s_log.clear(); });
