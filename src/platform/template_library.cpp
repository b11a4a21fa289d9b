#include "platform/template_library.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/plain_name.h"
#include "platform/object_block.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/scene.h"
#include "platform/scene_object.h"
#include "platform/type_registry.h"

namespace {

/// Values longer than this are cut in messages.
constexpr size_t kMaxValueInMessage = 48;
/// The name of an object that has none (no "name", no "id", no template).
constexpr const char* kUnnamed = "Object";

std::string shortDump(const Json& j) {
  std::string s = j.dump();
  if (s.size() > kMaxValueInMessage) s = s.substr(0, kMaxValueInMessage - 3) + "...";
  return s;
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// ---- compiled descriptions -------------------------------------------------------------------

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

void offsetScopes(ObjectProto& p, int offset) {
  for (auto& id : p.ids) id.first += offset;
  for (auto& c : p.components)
    for (auto& f : c.fields) f.refScope += offset;
  for (auto& ch : p.children) offsetScopes(ch, offset);
}

/// Moves the scopes at or after `first` (a template copy's own) by `offset`; the file's own
/// scopes stay.
void offsetScopesFrom(ObjectProto& p, int first, int offset) {
  for (auto& id : p.ids)
    if (id.first >= first) id.first += offset;
  for (auto& c : p.components)
    for (auto& f : c.fields)
      if (f.refScope >= first) f.refScope += offset;
  for (auto& ch : p.children) offsetScopesFrom(ch, first, offset);
}

struct CompiledTemplate {
  std::string path;
  std::string fileLabel;
  /// Non-empty: the template is broken and is never built.
  std::vector<std::string> errors;
  ObjectProto root;
  int scopeCount = 1;
};

// ---- building --------------------------------------------------------------------------------

/// Builds object descriptions into a scene and resolves their references. Used both for the
/// throwaway check of a freshly compiled file and for the real thing.
class Builder : public LoadContext {
 public:
  explicit Builder(Scene& scene) : m_scene(scene) {}

  SceneObject* build(const ObjectProto& p, SceneObject* parent, int scopeBase) {
    SceneObject* o = m_scene.createObject(p.name, parent);
    o->tag = p.tag;
    o->layer = p.layer;
    o->setLocalPosition(p.position);
    o->setLocalRotation(p.rotation);
    o->setLocalScale(p.scale);
    if (!p.active) o->setActive(false);
    for (auto& [scope, id] : p.ids) m_ids[{scopeBase + scope, id}] = o;
    if (p.contentMissing) m_standIns.insert(o);
    for (auto& cp : p.components) {
      Component* c = o->adoptComponent(cp.type->create(), false);
      if (!cp.enabled) c->setEnabled(false);  // before it is attached: nothing is built for it
      for (auto& f : cp.fields) {
        m_scope = scopeBase + f.refScope;
        m_where = &f.where;
        auto err = f.field->set(*c, f.value, *this);
        if (!err.empty()) errors.push_back(f.where + ": " + err + " (got " + shortDump(f.value) + ")");
      }
      components.push_back(c);
    }
    for (auto& ch : p.children) build(ch, o, scopeBase);
    if (!parent) roots.push_back(o);
    return o;
  }

  void deferRef(const std::string& id, std::function<std::string(SceneObject*)> bind) override {
    m_pending.push_back({m_scope, id, std::move(bind), m_where});
  }

  /// Second pass: every object of the batch exists now.
  void resolve() {
    for (auto& p : m_pending) {
      auto it = m_ids.find({p.scope, p.id});
      std::string where = p.where ? *p.where : std::string("reference");
      if (it == m_ids.end()) {
        errors.push_back(where + ": no object with id '" + p.id + "' (dangling reference)");
        continue;
      }
      if (auto err = p.bind(it->second); !err.empty() && !m_standIns.count(it->second))
        errors.push_back(where + ": " + err);
    }
    m_pending.clear();
  }

  std::vector<std::string> errors;
  std::vector<Component*> components;
  std::vector<SceneObject*> roots;

 private:
  struct Pending {
    int scope;
    std::string id;
    std::function<std::string(SceneObject*)> bind;
    const std::string* where;
  };
  Scene& m_scene;
  std::map<std::pair<int, std::string>, SceneObject*> m_ids;
  std::vector<Pending> m_pending;
  std::set<SceneObject*> m_standIns;
  int m_scope = 0;
  const std::string* m_where = nullptr;
};

}  // namespace

struct CompiledScene {
  std::string fileLabel;
  std::string name;
  std::vector<ObjectProto> roots;
  int scopeCount = 1;
};

LoadError::LoadError(const std::vector<std::string>& lines)
    : std::runtime_error([&] {
        std::string s;
        for (auto& l : lines) s += (s.empty() ? "" : "\n") + l;
        return s;
      }()),
      m_lines(lines) {
  if (m_lines.empty()) m_lines.push_back(what());
}

nlohmann::json readJsonFile(const std::filesystem::path& file) {
  JsonRead r = readJson(file);
  if (!r.ok()) throw LoadError(std::vector<std::string>{r.error});
  return std::move(r.value);
}

// ---- the library -----------------------------------------------------------------------------

struct TemplateLibrary::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  Engine& engine;
  std::map<std::string, std::unique_ptr<CompiledTemplate>> cache;
  /// Templates being compiled right now, to catch a template that includes itself.
  std::vector<std::string> compiling;

  std::filesystem::path templateFile(const std::string& path) const {
    return engine.config().assetsDir / "templates" / (path + ".json");
  }
  std::string label(const std::filesystem::path& file) const {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, engine.config().assetsDir, ec);
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
    return file.generic_string();
  }

  const CompiledTemplate& getTemplate(const std::string& path);
  /// Builds a batch into the running scene and runs attached() and awake(); throws on errors.
  std::vector<SceneObject*> buildBatch(const std::vector<const ObjectProto*>& roots,
                                       SceneObject* parent, bool placeWorld, Vec3 position,
                                       float rotation);
  /// Builds a batch into a throwaway scene: wrong values and dangling references.
  std::vector<std::string> checkBatch(const std::vector<const ObjectProto*>& roots);
};

namespace {

/// Reads one file's JSON into object descriptions, collecting every error.
class Compiler {
 public:
  Compiler(TemplateLibrary::Impl& lib, std::string fileLabel)
      : m_lib(lib), m_file(std::move(fileLabel)) {}

  std::vector<std::string> errors;
  /// Scope 0 is the file's own; each template copy gets scopes of its own.
  int nextScope = 1;

  void error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }
  std::string fileWhere() const { return m_file; }

  /// Fills `out` from `j`. `hasBase`: `out` already holds a template's content to override.
  void compileObject(const Json& j, ObjectProto& out, bool hasBase, const std::string& parentPath,
                     size_t index, int scope) {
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
    if (auto it = j.find("template"); it != j.end()) {
      const std::string where = m_file + ": object '" + early + "'";
      if (hasBase) {
        error(where, "an override of a template child cannot name a template");
      } else if (!it->is_string()) {
        error(where, "field 'template': expected a template path string");
      } else if (applyTemplate(it->get<std::string>(), out, where)) {
        hasBase = true;
      } else {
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
        int layer = m_lib.engine.physics().layerIndex(value.get<std::string>());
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
        float v[3] = {out.position.x, out.position.y, out.position.z};
        if (auto err = readFloats(value, v, 2, 3); !err.empty())
          error(where, "field 'position': expected [x, y] or [x, y, z], got " + shortDump(value));
        else
          out.position = {v[0], v[1], v[2]};
      } else if (key == "rotation") {
        if (value.is_number())
          out.rotation = value.get<float>();
        else
          error(where, "field 'rotation': expected a number (degrees), got " + shortDump(value));
      } else if (key == "scale") {
        float v[3] = {out.scale.x, out.scale.y, out.scale.z};
        if (value.is_number()) {
          v[0] = v[1] = value.get<float>();
          out.scale = {v[0], v[1], v[2]};
        } else if (auto err = readFloats(value, v, 2, 3); !err.empty()) {
          error(where, "field 'scale': expected a number, [x, y] or [x, y, z], got " + shortDump(value));
        } else {
          out.scale = {v[0], v[1], v[2]};
        }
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

  /// Adds the object of one entry of an "objects" or "children" list, or, for an entry with a
  /// "block", every copy the block lays out.
  void compileEntry(const Json& j, std::vector<ObjectProto>& out, const std::string& parentPath,
                    size_t index, int scope) {
    auto blockIt = j.is_object() ? j.find("block") : j.end();
    if (blockIt == j.end()) {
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
    Json entry = j;
    entry.erase("block");
    const int firstScope = nextScope;
    ObjectProto proto;
    compileObject(entry, proto, false, parentPath, index, scope);
    // Each copy of a template gets id scopes of its own, as a separate entry would.
    const int span = nextScope - firstScope;
    for (size_t k = 0; k < positions.size(); ++k) {
      ObjectProto copy = proto;
      if (k > 0 && span > 0) offsetScopesFrom(copy, firstScope, static_cast<int>(k) * span);
      copy.position = {positions[k].x, positions[k].y, proto.position.z};
      out.push_back(std::move(copy));
    }
    if (!positions.empty()) nextScope += static_cast<int>(positions.size() - 1) * span;
  }

  /// The scene file's "camera": an object "Main Camera" with a Camera component.
  void compileCamera(const Json& j, ObjectProto& out) {
    const std::string where = m_file + ": camera";
    out.name = "Main Camera";
    out.position = {0, 0, -10};
    if (!j.is_object()) {
      error(where, "expected an object {\"size\", \"position\", \"background\"}, got " + shortDump(j));
      return;
    }
    const TypeInfo* type = TypeRegistry::instance().find("Camera");
    ComponentProto cam{type, {}, true};
    auto addField = [&](const char* fieldName, const Json& value) {
      const FieldInfo* f = type ? type->field(fieldName) : nullptr;
      if (!f) {
        if (type) error(where, std::string("the Camera type has no field '") + fieldName + "'");
        return;
      }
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
          error(where, "field 'position': expected [x, y] or [x, y, z], got " + shortDump(value));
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

 private:
  bool applyTemplate(const std::string& path, ObjectProto& out, const std::string& where) {
    if (!isPlainPath(path)) {
      error(where, "field 'template': '" + path + "' is not a plain template path (like \"characters/player\")");
      return false;
    }
    if (std::find(m_lib.compiling.begin(), m_lib.compiling.end(), path) != m_lib.compiling.end()) {
      error(where, "field 'template': template '" + path + "' includes itself");
      return false;
    }
    if (!std::filesystem::is_regular_file(m_lib.templateFile(path))) {
      error(where, "field 'template': template '" + path + "' not found (no file templates/" + path + ".json)");
      return false;
    }
    const CompiledTemplate& t = m_lib.getTemplate(path);
    if (!t.errors.empty()) {
      if (m_reportedTemplates.insert(path).second)
        for (auto& e : t.errors) errors.push_back(e);
      error(where, "field 'template': template '" + path + "' is broken (errors above)");
      return false;
    }
    out = t.root;
    offsetScopes(out, nextScope);
    nextScope += t.scopeCount;
    return true;
  }

  void compileComponents(const Json& value, ObjectProto& out, bool hasBase, const std::string& where,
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
        ComponentProto proto{type, {}, true};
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

  void setField(ComponentProto& proto, const std::string& key, const Json& value,
                const std::string& where, int scope) {
    const std::string& typeName = proto.type->name;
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
    for (auto& existing : proto.fields)
      if (existing.field == f) {
        existing.value = value;
        existing.refScope = scope;
        existing.where = std::move(fw);
        return;
      }
    proto.fields.push_back({f, value, scope, std::move(fw)});
  }

  TemplateLibrary::Impl& m_lib;
  std::string m_file;
  std::map<std::pair<int, std::string>, std::string> m_idOwners;
  std::set<std::string> m_reportedTemplates;
};

}  // namespace

const CompiledTemplate& TemplateLibrary::Impl::getTemplate(const std::string& path) {
  if (auto it = cache.find(path); it != cache.end()) return *it->second;
  auto t = std::make_unique<CompiledTemplate>();
  t->path = path;
  auto file = templateFile(path);
  t->fileLabel = label(file);
  compiling.push_back(path);
  try {
    Json j = readJsonFile(file);
    Compiler c(*this, t->fileLabel);
    if (!j.is_object() || j.contains("objects")) {
      c.error(t->fileLabel, "a template is one object {\"name\", \"components\", …}");
    } else {
      t->root.name = path.substr(path.rfind('/') + 1);
      c.compileObject(j, t->root, false, "", 0, 0);
    }
    t->scopeCount = c.nextScope;
    t->errors = std::move(c.errors);
    for (auto& e : checkBatch({&t->root})) t->errors.push_back(e);
  } catch (const LoadError& e) {
    t->errors = e.lines();
    for (auto& l : t->errors)
      if (l.rfind(file.string(), 0) == 0) l = t->fileLabel + l.substr(file.string().size());
  } catch (...) {
    compiling.pop_back();
    throw;
  }
  compiling.pop_back();
  auto& ref = *t;
  cache[path] = std::move(t);
  return ref;
}

std::vector<std::string> TemplateLibrary::Impl::checkBatch(const std::vector<const ObjectProto*>& roots) {
  // A scene of its own: nothing reaches the running scene, and it all goes when this returns.
  Scene scratch("<check>");
  Builder b(scratch);
  int base = 0;
  for (auto* r : roots) b.build(*r, nullptr, base);
  b.resolve();
  return std::move(b.errors);
}

std::vector<SceneObject*> TemplateLibrary::Impl::buildBatch(const std::vector<const ObjectProto*>& roots,
                                                            SceneObject* parent, bool placeWorld,
                                                            Vec3 position, float rotation) {
  Builder b(engine.scene());
  for (auto* r : roots) {
    SceneObject* o = b.build(*r, parent, 0);
    if (parent) b.roots.push_back(o);
    if (placeWorld) {
      o->setPosition(position);
      o->setRotation(rotation);
    }
  }
  b.resolve();
  for (auto* c : b.components) c->attached();
  if (!b.errors.empty()) {
    // Only a compiled, checked batch gets here, so this is an engine fault; leave nothing behind.
    for (auto* r : b.roots) engine.destroy(r);
    throw LoadError(b.errors);
  }
  for (auto* r : b.roots) engine.awakeTree(*r);
  return b.roots;
}

TemplateLibrary::TemplateLibrary(Engine& engine) : m_impl(std::make_unique<Impl>(engine)) {}
TemplateLibrary::~TemplateLibrary() = default;

bool TemplateLibrary::exists(const std::string& templatePath) const {
  if (m_impl->cache.count(templatePath)) return true;  // read once already: no file system call
  std::error_code ec;
  return isPlainPath(templatePath) &&
         std::filesystem::is_regular_file(m_impl->templateFile(templatePath), ec);
}

SceneObject* TemplateLibrary::instantiate(const std::string& templatePath, SceneObject* parent,
                                          bool placeWorld, Vec3 position, float rotation) {
  if (!isPlainPath(templatePath))
    throw LoadError("template path '" + templatePath + "' is not a plain template path");
  if (!exists(templatePath))
    throw LoadError("template '" + templatePath + "' not found (no file templates/" + templatePath + ".json)");
  const CompiledTemplate& t = m_impl->getTemplate(templatePath);
  if (!t.errors.empty()) throw LoadError(t.errors);
  return m_impl->buildBatch({&t.root}, parent, placeWorld, position, rotation).front();
}

std::shared_ptr<const CompiledScene> TemplateLibrary::compileScene(const nlohmann::json& j,
                                                                   const std::string& fileLabel) {
  auto scene = std::make_shared<CompiledScene>();
  scene->fileLabel = fileLabel;
  Compiler c(*m_impl, fileLabel);
  if (!j.is_object()) {
    c.error(fileLabel, "a scene file is an object {\"name\", \"camera\", \"objects\"}");
  } else {
    for (auto& [key, value] : j.items()) {
      if (key == "name") {
        if (value.is_string())
          scene->name = value.get<std::string>();
        else
          c.error(fileLabel, "key 'name': expected a string, got " + shortDump(value));
      } else if (key == "camera") {
        ObjectProto cam;
        c.compileCamera(value, cam);
        scene->roots.insert(scene->roots.begin(), std::move(cam));
      } else if (key == "objects") {
        if (!value.is_array()) {
          c.error(fileLabel, "key 'objects': expected an array of objects, got " + shortDump(value));
          continue;
        }
        for (size_t i = 0; i < value.size(); ++i) c.compileEntry(value[i], scene->roots, "", i, 0);
      } else {
        c.error(fileLabel, "unknown key '" + key + "' (expected name, camera or objects)");
      }
    }
  }
  scene->scopeCount = c.nextScope;
  {
    std::vector<const ObjectProto*> roots;
    for (auto& r : scene->roots) roots.push_back(&r);
    for (auto& e : m_impl->checkBatch(roots)) c.errors.push_back(e);
  }
  if (!c.errors.empty()) throw LoadError(c.errors);
  return scene;
}

std::shared_ptr<const CompiledScene> TemplateLibrary::compileSceneFile(const std::filesystem::path& file) {
  std::string label = m_impl->label(file);
  Json j;
  try {
    j = readJsonFile(file);
  } catch (const LoadError& e) {
    auto lines = e.lines();
    for (auto& l : lines)
      if (l.rfind(file.string(), 0) == 0) l = label + l.substr(file.string().size());
    throw LoadError(lines);
  }
  auto scene = compileScene(j, label);
  // A shipped scene is loaded by its file name; a different "name" inside would confuse both.
  std::error_code ec;
  auto scenesDir = m_impl->engine.config().assetsDir / "scenes";
  if (!scene->name.empty() && std::filesystem::equivalent(file.parent_path(), scenesDir, ec) &&
      scene->name != file.stem().string())
    throw LoadError(std::vector<std::string>{label + ": key 'name': '" + scene->name +
                                             "' differs from the file name '" + file.stem().string() + "'"});
  return scene;
}

void TemplateLibrary::build(const CompiledScene& scene) {
  std::vector<const ObjectProto*> roots;
  for (auto& r : scene.roots) roots.push_back(&r);
  m_impl->buildBatch(roots, nullptr, false, {}, 0);
}

const std::string& TemplateLibrary::sceneName(const CompiledScene& scene) { return scene.name; }

void TemplateLibrary::buildScene(const nlohmann::json& sceneJson, const std::string& fileLabel) {
  build(*compileScene(sceneJson, fileLabel));
}

std::vector<std::string> TemplateLibrary::validateScene(const std::filesystem::path& file) {
  try {
    compileSceneFile(file);
  } catch (const LoadError& e) {
    return e.lines();
  }
  return {};
}

std::vector<std::string> TemplateLibrary::validateTemplate(const std::string& templatePath) {
  if (!exists(templatePath))
    return {"template '" + templatePath + "' not found (no file templates/" + templatePath + ".json)"};
  return m_impl->getTemplate(templatePath).errors;
}

void TemplateLibrary::clearCache() { m_impl->cache.clear(); }
