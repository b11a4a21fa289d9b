// The compiled form of scene and template files: object descriptions with every type and field
// already looked up, ready to be built any number of times (see template_library.h for the whole
// road: compile, check, build).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/type_registry.h"
#include "platform/vec.h"

namespace loader {

/// Values longer than this are cut in messages.
constexpr size_t kMaxValueInMessage = 48;
/// The name of an object that has none (no "name", no "id", no template).
constexpr const char* kUnnamed = "Object";

/// A value as a message shows it, cut to kMaxValueInMessage.
inline std::string shortDump(const Json& j) {
  std::string s = j.dump();
  if (s.size() > kMaxValueInMessage) s = s.substr(0, kMaxValueInMessage - 3) + "...";
  return s;
}

/// One field value of a component, with the id scope its references resolve in.
struct FieldSet {
  const FieldInfo* field = nullptr;
  Json value;
  int refScope = 0;
  /// "file: object 'x': component T: field 'f'", for messages.
  std::string where;
};

struct ComponentProto {
  const TypeInfo* type = nullptr;
  std::vector<FieldSet> fields;
  /// "enabled": false builds the component switched off (a collider then has no fixture).
  bool enabled = true;
};

/// One object of a file, with its template (if any) already copied in and overridden.
struct ObjectProto {
  /// (scope, id) pairs that name this object: its own id, and the id a scene gives a template copy.
  std::vector<std::pair<int, std::string>> ids;
  std::string name = kUnnamed;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0, 0, 0};
  Vec3 scale{1, 1, 1};
  float rotation = 0;
  std::vector<ComponentProto> components;
  std::vector<ObjectProto> children;
  /// Its template could not be read: the object stands in so that the rest of the file can
  /// still be checked, and references to it report nothing more.
  bool contentMissing = false;
};

inline void offsetScopes(ObjectProto& p, int offset) {
  for (auto& id : p.ids) id.first += offset;
  for (auto& c : p.components)
    for (auto& f : c.fields) f.refScope += offset;
  for (auto& ch : p.children) offsetScopes(ch, offset);
}

/// Moves the scopes at or after `first` (a template copy's own) by `offset`; the file's own
/// scopes stay.
inline void offsetScopesFrom(ObjectProto& p, int first, int offset) {
  for (auto& id : p.ids)
    if (id.first >= first) id.first += offset;
  for (auto& c : p.components)
    for (auto& f : c.fields)
      if (f.refScope >= first) f.refScope += offset;
  for (auto& ch : p.children) offsetScopesFrom(ch, first, offset);
}

/// A template file, compiled once and kept by the cache.
struct CompiledTemplate {
  std::string path;
  std::string fileLabel;
  /// Non-empty: the template is broken and is never built.
  std::vector<std::string> errors;
  ObjectProto root;
  int scopeCount = 1;
};

}  // namespace loader

/// A scene file that compiled without errors (declared in template_library.h).
struct CompiledScene {
  std::string fileLabel;
  std::string name;
  std::vector<loader::ObjectProto> roots;
  int scopeCount = 1;
};
