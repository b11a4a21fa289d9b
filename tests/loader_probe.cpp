#include "loader_probe.h"

#include "platform/type_registry.h"

std::vector<std::string> LoaderProbe::s_log;

void LoaderProbe::attached() { s_log.push_back("attached " + label); }

void LoaderProbe::awake() {
  s_log.push_back("awake " + label + " target=" + (target ? target->name : std::string("-")));
}

REGISTER_TYPE(LoaderProbe, t) {
  t.field("count", &LoaderProbe::count);
  t.field("speed", &LoaderProbe::speed);
  t.field("label", &LoaderProbe::label);
  t.field("flag", &LoaderProbe::flag);
  t.field("point", &LoaderProbe::point);
  t.field("target", &LoaderProbe::target);
  t.field("partner", &LoaderProbe::partner);
  t.field("list", &LoaderProbe::list);
  t.field("mood", &LoaderProbe::mood);
}
REGISTER_TYPE(LoaderMarker, t) {}
REGISTER_STATIC_RESET([] { LoaderProbe::s_log.clear(); });
