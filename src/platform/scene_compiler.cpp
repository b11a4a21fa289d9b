/*
 * Turns the JSON of one scene or template file into object descriptions, adding problems to a list
 * of messages instead of stopping at the first. An entry of an object list passes through
 * compileEntry, which multiplies it when it has a block, and then compileObject, which lays a
 * template's content down first and lets the entry's own keys override it. Children recurse
 * through the same two methods, while components end in setField, where values are stored but not
 * yet applied to a component. The shared counter nextScope hands each template copy its own range
 * of id scopes, so equal ids in two copies stay apart.
 */
#include "platform/scene_compiler.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine.h"
#include "platform/object_block.h"
#include "platform/physics/physics.h"
#include "platform/plain_name.h"
#include "platform/template_cache.h"

namespace loader {

namespace {

/// "field 'f': out of range (…) (got v)" when `v` lies outside `range`; empty when inside.
template <class T>
std::string outOfRange(const char* field, const T& v, const NumberRange& range, const Json& value) {
  auto err = checkRange(v, range);
  return err.empty() ? err : std::string("field '") + field + "': " + err + " (got " + shortDump(value) + ")";
}

/// A vector that could not be read: its range when a number of it is far outside, else its shape.
std::string badVector(const char* field, const char* shape, const NumberRange& range, const Json& value) {
  // A range message, when there is one, takes precedence over the shape message, since it points
  // at the number to change.
  std::string what = jsonRangeError(value, range);
  if (what.empty()) what = shape;
  return std::string("field '") + field + "': " + what + " (got " + shortDump(value) + ")";
}

// An empty list gives "none", so the unknown-field message still reads properly for a type without
// fields; {"a", "b"} gives "a, b".
std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

}  // namespace

// Works in a fixed order whatever the order of the keys: template, name, id, then the rest. A bad
// value is reported and skipped, so the field keeps what the template or the default gave it and
// the remaining keys are still checked. `scope` is handed on unchanged to children, because ids
// written in one file share a scope.
void SceneCompiler::compileObject(const Json& j, ObjectProto& out, bool hasBase, const std::string& parentPath,
                   size_t index, int scope) {
  // The third entry under "Room" starts as "Room/#2", and at the top level as "#2"; a real name
  // replaces this further down.
  std::string path = parentPath.empty() ? "#" + std::to_string(index)
                                        : parentPath + "/#" + std::to_string(index);
  if (!j.is_object()) {
    error(m_file + ": object '" + path + "'", "expected an object, got " + shortDump(j));
    return;
  }
  // How messages name the object before its template is read: its id, else its name path.
  std::string early = path;
  if (auto n = j.find("name"); n != j.end() && n->is_string())
    early = parentPath.empty() ? n->get<std::string>() : parentPath + "/" + n->get<std::string>();
  if (auto i = j.find("id"); i != j.end() && i->is_string() && !i->get<std::string>().empty())
    early = i->get<std::string>();
  // This must come before any other key is stored: applyTemplate assigns the whole of `out`, so a
  // name or position set earlier would be lost.
  if (auto it = j.find("template"); it != j.end()) {
    const std::string where = m_file + ": object '" + early + "'";
    if (hasBase) {
      error(where, "an override of a template child cannot name a template");
    } else if (!it->is_string()) {
      error(where, "field 'template': expected a template path string");
    } else if (applyTemplate(it->get<std::string>(), out, where)) {
      // From here the entry counts as a set of overrides: "components" may be an object, and
      // children are matched by name with those of the template.
      hasBase = true;
    } else {
      // The object is kept so that its other keys are still checked. The flag silences follow-up
      // errors: compileComponents skips the overrides, and SceneBuilder ignores a failed bind to
      // this object.
      out.contentMissing = true;
    }
  }
  if (auto it = j.find("name"); it != j.end()) {
    if (it->is_string())
      out.name = it->get<std::string>();
    else
      error(m_file + ": object '" + path + "'", "field 'name': expected a string, got " + shortDump(*it));
  }
  std::string label;
  if (auto it = j.find("id"); it != j.end() && it->is_string() && !it->get<std::string>().empty()) {
    label = it->get<std::string>();
    // With a template, the template's own name stays: {"id": "door"} alone is named "door", but
    // the same id beside a "template" key changes no name.
    if (!hasBase && !j.contains("name")) out.name = label;  // an unnamed object goes by its id
  }
  if (out.name != kUnnamed) path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
  if (label.empty()) label = path;
  const std::string where = m_file + ": object '" + label + "'";

  for (auto& [key, value] : j.items()) {
    if (key == "template" || key == "name") continue;
    if (key == "id") {
      if (!value.is_string() || value.get<std::string>().empty()) {
        error(where, "field 'id': expected a non-empty string, got " + shortDump(value));
        continue;
      }
      auto id = value.get<std::string>();
      // Uniqueness is per scope, so an id here may equal one inside a template copy. An object
      // made from a template can answer to several ids, the template's and its own, which is why
      // ids are appended and not replaced.
      auto [it, fresh] = m_idOwners.emplace(std::make_pair(scope, id), path);
      if (!fresh)
        error(where, "duplicate id '" + id + "' (already on object '" + it->second + "')");
      else
        out.ids.push_back({scope, id});
    } else if (key == "tag") {
      if (value.is_string())
        out.tag = value.get<std::string>();
      else
        error(where, "field 'tag': expected a string, got " + shortDump(value));
    } else if (key == "layer") {
      if (!value.is_string()) {
        error(where, "field 'layer': expected a layer name string, got " + shortDump(value));
        continue;
      }
      int layer = m_cache.engine().physics().layerIndex(value.get<std::string>());
      if (layer < 0)
        error(where, "field 'layer': unknown layer '" + value.get<std::string>() + "' (see physics.json)");
      else
        out.layer = layer;
    } else if (key == "active") {
      if (value.is_boolean())
        out.active = value.get<bool>();
      else
        error(where, "field 'active': expected a boolean, got " + shortDump(value));
    } else if (key == "position") {
      // Starting from the present values lets [x, y] leave z alone: over a template with z 5, [1,
      // 2] gives (1, 2, 5).
      float v[3] = {out.position.x, out.position.y, out.position.z};
      if (auto err = readFloats(value, v, 2, 3); !err.empty())
        error(where, badVector("position", "expected [x, y] or [x, y, z]", ranges::world, value));
      else if (auto range = outOfRange("position", Vec3{v[0], v[1], v[2]}, ranges::world, value); !range.empty())
        error(where, range);
      else
        out.position = {v[0], v[1], v[2]};
    } else if (key == "rotation") {
      if (!value.is_number())
        error(where, "field 'rotation': expected a number (degrees), got " + shortDump(value));
      else if (auto range = outOfRange("rotation", value.get<double>(), ranges::world, value); !range.empty())
        error(where, range);
      else
        out.rotation = value.get<float>();
    } else if (key == "scale") {
      // A zero or huge scale on x or y leaves the physics nothing it can hold.
      float v[3] = {out.scale.x, out.scale.y, out.scale.z};
      std::string err;
      // A single number scales x and y together and leaves z as it was: 2 gives (2, 2, z). A
      // number that does not fit a float fails this test and goes on to the vector branch.
      if (value.is_number() && fitsIn<float>(value))
        v[0] = v[1] = value.get<float>();
      else if (!readFloats(value, v, 2, 3).empty())
        err = badVector("scale", "expected a number, [x, y] or [x, y, z]", ranges::scale, value);
      // x and y are held to the scale range and z to the world range. Each check runs only while
      // `err` is empty, so one bad scale gives one message.
      if (err.empty()) err = outOfRange("scale", Vec2{v[0], v[1]}, ranges::scale, value);
      if (err.empty()) err = outOfRange("scale", v[2], ranges::world, value);
      if (!err.empty())
        error(where, err);
      else
        out.scale = {v[0], v[1], v[2]};
    } else if (key == "components") {
      compileComponents(value, out, hasBase, where, scope);
    } else if (key == "children") {
      if (!value.is_array()) {
        error(where, "field 'children': expected an array of objects, got " + shortDump(value));
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        const Json& c = value[i];
        int target = -1;
        // Only a child with a name and no template of its own can override an existing child; the
        // first child of that name is taken. Others, including a name that matches nothing, are
        // added as new objects.
        if (hasBase && c.is_object() && !c.contains("template") && c.contains("name") &&
            c["name"].is_string()) {
          auto name = c["name"].get<std::string>();
          for (size_t k = 0; k < out.children.size(); ++k)
            if (out.children[k].name == name) {
              target = static_cast<int>(k);
              break;
            }
        }
        if (target >= 0)
          compileObject(c, out.children[static_cast<size_t>(target)], true, path, i, scope);
        else
          compileEntry(c, out.children, path, i, scope);
      }
    } else {
      error(where, "unknown key '" + key +
                       "' (expected id, name, tag, layer, active, position, rotation, scale, "
                       "components, children or template)");
    }
  }
}

void SceneCompiler::compileEntry(const Json& j, std::vector<ObjectProto>& out, const std::string& parentPath,
                  size_t index, int scope) {
  // A value that is not an object takes the end() path too, and compileObject then reports it.
  auto blockIt = j.is_object() ? j.find("block") : j.end();
  if (blockIt == j.end()) {
    // The reference to out.back() stays valid during the call, because compileObject adds only to
    // the new object's own children and never to this list.
    out.emplace_back();
    compileObject(j, out.back(), false, parentPath, index, scope);
    return;
  }
  const std::string where = m_file + ": object '" +
                            (parentPath.empty() ? "" : parentPath + "/") + "#" + std::to_string(index) + "'";
  std::vector<Vec2> positions;
  if (auto err = blockPositions(*blockIt, positions); !err.empty()) {
    error(where, "field 'block': " + err);
    return;
  }
  if (j.contains("id") || j.contains("position")) {
    error(where, "a block places its copies itself: it takes no 'id' and no 'position'");
    return;
  }
  // The block key is removed because compileObject would reject it as unknown. Compiling the entry
  // once and copying the result also means that a mistake in it is reported once, not once per
  // copy.
  Json entry = j;
  entry.erase("block");
  const int firstScope = nextScope;
  ObjectProto proto;
  compileObject(entry, proto, false, parentPath, index, scope);
  // Each copy of a template gets id scopes of its own, as a separate entry would.
  const int span = nextScope - firstScope;
  // With firstScope 5 and a span of 2, the first copy keeps scopes 5 and 6, the second is moved by
  // 2 to 7 and 8, the third by 4 to 9 and 10. An entry that used no template has span 0 and needs
  // no shift.
  for (size_t k = 0; k < positions.size(); ++k) {
    ObjectProto copy = proto;
    if (k > 0 && span > 0) offsetScopesFrom(copy, firstScope, static_cast<int>(k) * span);
    // The layout decides x and y only; z comes from the template or the default, as the entry may
    // not give a position.
    copy.position = {positions[k].x, positions[k].y, proto.position.z};
    out.push_back(std::move(copy));
  }
  // The first copy's scopes were counted while compiling, so only the others are added: three
  // copies of span 2 add 4. The test for empty matters because size() - 1 would wrap round to a
  // huge unsigned value.
  if (!positions.empty()) nextScope += static_cast<int>(positions.size() - 1) * span;
}

void SceneCompiler::compileCamera(const Json& j, ObjectProto& out) {
  const std::string where = m_file + ": camera";
  out.name = "Main Camera";
  out.position = {0, 0, -10};
  if (!j.is_object()) {
    error(where, "expected an object {\"size\", \"position\", \"background\"}, got " + shortDump(j));
    return;
  }
  const TypeInfo* type = TypeRegistry::instance().find("Camera");
  // `type` may be null here. The keys are still checked then, and the missing type is reported
  // once at the end, before the component could be added: SceneBuilder calls type->create()
  // without a test.
  ComponentProto cam{type, {}};
  auto addField = [&](const char* fieldName, const Json& value) {
    const FieldInfo* f = type ? type->field(fieldName) : nullptr;
    if (!f) {
      if (type) error(where, std::string("the Camera type has no field '") + fieldName + "'");
      return;
    }
    // The value is stored unconverted with scope 0, the file's own. SceneBuilder::build sets it
    // later and uses the stored place text if the field refuses it.
    cam.fields.push_back({f, value, 0, where + ": field '" + fieldName + "'"});
  };
  for (auto& [key, value] : j.items()) {
    if (key == "size") {
      if (!value.is_number() || value.get<double>() <= 0)
        error(where, "field 'size': expected a positive number (half the visible height), got " +
                         shortDump(value));
      else
        addField("orthographicSize", value);
    } else if (key == "position") {
      float v[3] = {0, 0, -10};
      if (auto err = readFloats(value, v, 2, 3); !err.empty())
        error(where, badVector("position", "expected [x, y] or [x, y, z]", ranges::world, value));
      else if (auto range = outOfRange("position", Vec3{v[0], v[1], v[2]}, ranges::world, value); !range.empty())
        error(where, range);
      else
        out.position = {v[0], v[1], v[2]};
    } else if (key == "background") {
      addField("backgroundColor", value);
    } else {
      error(where, "unknown key '" + key + "' (expected size, position or background)");
    }
  }
  if (!type) {
    error(where, "the Camera component type is not registered");
    return;
  }
  out.components.push_back(std::move(cam));
}

// On failure `out` is left untouched and the reason has been reported; on success its whole
// content is replaced.
bool SceneCompiler::applyTemplate(const std::string& path, ObjectProto& out, const std::string& where) {
  if (!isPlainPath(path)) {
    error(where, "field 'template': '" + path + "' is not a plain template path (like \"characters/player\")");
    return false;
  }
  // This has to be asked before get(), since a template that reaches itself through its children
  // would otherwise be requested while its own compilation is unfinished.
  if (m_cache.isCompiling(path)) {
    error(where, "field 'template': template '" + path + "' includes itself");
    return false;
  }
  // A template read before needs no look at the disk (a block of a hundred drops is a hundred uses).
  if (!m_cache.has(path) && !std::filesystem::is_regular_file(m_cache.templateFile(path))) {
    error(where, "field 'template': template '" + path + "' not found (no file templates/" + path + ".json)");
    return false;
  }
  const CompiledTemplate& t = m_cache.get(path);
  if (!t.errors.empty()) {
    // The template's own errors are copied in at its first use only; later uses add just the line
    // that calls it broken.
    if (m_reportedTemplates.insert(path).second)
      for (auto& e : t.errors) errors.push_back(e);
    error(where, "field 'template': template '" + path + "' is broken (errors above)");
    return false;
  }
  out = t.root;
  // The cached template numbers its scopes from 0. With nextScope at 4 and a scopeCount of 2,
  // scopes 0 and 1 become 4 and 5, and the next copy starts at 6. The shift must use nextScope
  // before it is advanced.
  offsetScopes(out, nextScope);
  nextScope += t.scopeCount;
  return true;
}

// The JSON shape chooses the meaning: an array adds components, even beside those of a template,
// while an object changes fields of components that the template already has.
void SceneCompiler::compileComponents(const Json& value, ObjectProto& out, bool hasBase, const std::string& where,
                       int scope) {
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) {
      const Json& c = value[i];
      std::string cw = where + ": component #" + std::to_string(i);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        error(cw, "expected an object {\"type\": T, fields…}, got " + shortDump(c));
        continue;
      }
      auto typeName = c["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::instance().find(typeName);
      if (!type) {
        error(cw, "unknown component type '" + typeName + "'");
        continue;
      }
      ComponentProto proto{type, {}};
      for (auto& [key, fieldValue] : c.items())
        if (key != "type") setField(proto, key, fieldValue, where, scope);
      out.components.push_back(std::move(proto));
    }
  } else if (value.is_object()) {
    if (out.contentMissing) return;  // the template's own error says it all
    if (!hasBase) {
      error(where, "field 'components': an object of overrides needs a template; to add "
                   "components use an array [{\"type\": T, …}]");
      return;
    }
    for (auto& [typeName, fields] : value.items()) {
      // An override reaches the first component of its type. The init-capture is there because
      // C++17 does not let a lambda capture a structured binding by its plain name.
      auto it = std::find_if(
          out.components.begin(), out.components.end(),
          [&wanted = typeName](const ComponentProto& c) { return c.type->name == wanted; });
      if (it == out.components.end()) {
        if (!TypeRegistry::instance().find(typeName))
          error(where, "unknown component type '" + typeName + "'");
        else
          error(where, "component '" + typeName +
                           "' is not in the template, so it cannot be overridden (a components "
                           "array adds one)");
        continue;
      }
      if (!fields.is_object()) {
        error(where + ": component " + typeName, "expected an object of fields, got " + shortDump(fields));
        continue;
      }
      for (auto& [key, fieldValue] : fields.items()) setField(*it, key, fieldValue, where, scope);
    }
  } else {
    error(where, "field 'components': expected an array of components (or, with a template, an "
                 "object of overrides), got " + shortDump(value));
  }
}

void SceneCompiler::setField(ComponentProto& proto, const std::string& key, const Json& value,
              const std::string& where, int scope) {
  const std::string& typeName = proto.type->name;
  // "enabled" is the component's own switch, unless the type declares a field of that name, in
  // which case the field wins.
  if (key == "enabled" && !proto.type->field(key)) {
    if (!value.is_boolean())
      error(where + ": component " + typeName, "field 'enabled': expected true or false, got " + shortDump(value));
    else
      proto.enabled = value.get<bool>();
    return;
  }
  const FieldInfo* f = proto.type->field(key);
  if (!f) {
    std::vector<std::string> names;
    for (auto& fi : proto.type->fields) names.push_back(fi.name);
    error(where + ": component " + typeName,
          "unknown field '" + key + "' of " + typeName + " (fields: " + joinNames(names) + ")");
    return;
  }
  std::string fw = where + ": component " + typeName + ": field '" + key + "'";
  // A field appears at most once per component, so an override replaces the template's entry in
  // place. The scope must change along with the value: an id written in the override belongs to
  // this file, and with the old scope it would be looked up among the template copy's ids.
  for (auto& existing : proto.fields)
    if (existing.field == f) {
      existing.value = value;
      existing.refScope = scope;
      existing.where = std::move(fw);
      return;
    }
  proto.fields.push_back({f, value, scope, std::move(fw)});
}

}  // namespace loader
