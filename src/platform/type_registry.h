// The one table per component and behaviour type: its name, its settable fields and the public
// operations that buttons may call. The loader, the validator and the trace read this table.
//
//   REGISTER_TYPE(move_to_gold, t) { t.field(FIELD(target)); }
//   REGISTER_TYPE(Pause_Menu, t) { t.method(METHOD(onClickHome)); }
//
// A family is one class registered under several names, each with its own row of settings; the
// class is constructed from its name's row, and the field rows are written once for all names:
//
//   const FamilyRow<PinKind> kPins[] = {{"drag_key_1", {25}}, {"drag_key_spin", {1.5f}}};
//   REGISTER_FAMILY(DragKey, kPins, t) { t.field(FIELD(targetPoint)); }
//
// A component remembers the name it was created under: componentOfType(object, "drag_key_spin")
// finds a slow pin and never a fast one, though both are DragKeys.
#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/component.h"
#include "platform/enum_codec.h"
#include "platform/field_range.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

using Json = nlohmann::json;

/// A path of a template under assets/templates (".json" left out), e.g. "characters/player".
struct TemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

/// What a field setter may ask of the loader that is building the objects.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Resolves an object id after every object of the batch exists; the callback gets the object,
  /// or the loader reports a dangling reference.
  virtual void deferRef(const std::string& id, std::function<std::string(SceneObject*)> bind) = 0;
};

struct FieldInfo {
  std::string name;
  /// Expected JSON shape, for messages: "number", "boolean", "[x, y]", "{\"ref\": id}" ...
  std::string expected;
  /// The range its numbers lie in (shared with the setter, which checks every value read); null
  /// for a field without numbers (names, references, flags).
  std::shared_ptr<NumberRange> range;
  /// Sets the field; returns an empty string, or what was wrong with the value.
  std::function<std::string(Component&, const Json&, LoadContext&)> set;
  /// The current value as JSON (references as the object's name).
  std::function<Json(const Component&)> get;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&)> call;
};

struct TypeInfo {
  std::string name;
  /// The C++ class behind the name (several names share one class in a family).
  std::string className;
  /// A family member's row of settings (empty for a type registered alone).
  std::any settings;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const FieldInfo* field(const std::string& n) const;
  const MethodInfo* method(const std::string& n) const;
};

// ---- JSON codecs for field types ------------------------------------------------------------

template <class T, class = void>
struct FieldCodec;

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static const char* expected() { return std::is_integral_v<T> ? "integer" : "number"; }
  static std::string read(T& out, const Json& j, LoadContext&) {
    if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) return "expected an integer";
    } else {
      if (!j.is_number()) return "expected a number";
    }
    if (!fitsIn<T>(j)) return "out of range (too large for this field)";
    out = j.get<T>();
    return {};
  }
  static Json write(const T& v) { return v; }
};

/// Enums: by name when the enum has ENUM_FIELD_NAMES (platform/enum_codec.h), else an integer.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> : EnumFieldCodec<T> {};

template <>
struct FieldCodec<bool> {
  static const char* expected() { return "boolean"; }
  static std::string read(bool& out, const Json& j, LoadContext&) {
    if (!j.is_boolean()) return "expected a boolean";
    out = j.get<bool>();
    return {};
  }
  static Json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static const char* expected() { return "string"; }
  static std::string read(std::string& out, const Json& j, LoadContext&) {
    if (!j.is_string()) return "expected a string";
    out = j.get<std::string>();
    return {};
  }
  static Json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<TemplateRef> {
  static const char* expected() { return "template path string"; }
  static std::string read(TemplateRef& out, const Json& j, LoadContext&);
  static Json write(const TemplateRef& v) { return v.path; }
};

std::string readFloats(const Json& j, float* out, size_t minCount, size_t maxCount);

template <>
struct FieldCodec<Vec2> {
  static const char* expected() { return "[x, y]"; }
  static std::string read(Vec2& out, const Json& j, LoadContext&) {
    float v[2] = {0, 0};
    auto err = readFloats(j, v, 2, 2);
    if (err.empty()) out = {v[0], v[1]};
    return err;
  }
  static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static const char* expected() { return "[x, y] or [x, y, z]"; }
  static std::string read(Vec3& out, const Json& j, LoadContext&) {
    float v[3] = {0, 0, 0};
    auto err = readFloats(j, v, 2, 3);
    if (err.empty()) out = {v[0], v[1], v[2]};
    return err;
  }
  static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Rect> {
  static const char* expected() { return "[x, y, w, h]"; }
  static std::string read(Rect& out, const Json& j, LoadContext&) {
    float v[4] = {0, 0, 1, 1};
    auto err = readFloats(j, v, 4, 4);
    if (err.empty()) out = {v[0], v[1], v[2], v[3]};
    return err;
  }
  static Json write(const Rect& v) { return Json::array({v.x, v.y, v.w, v.h}); }
};

/// Colours: [r, g, b], [r, g, b, a] (0..1) or a palette name / "#rrggbb[aa]" string.
template <>
struct FieldCodec<Color> {
  static const char* expected() { return "[r, g, b, a], \"#rrggbb\" or a palette colour name"; }
  static std::string read(Color& out, const Json& j, LoadContext&);
  static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

/// Names a template path in code ("toast", "LiquidPhysics/DynamicParticle") and enters it in the
/// list `pinfall validate` checks, so a path written in code meets the same test as one written
/// in a level. Use it where the path is defined: const char* const kToast = codeTemplate("toast");
const char* codeTemplate(const char* path);
/// Every template path code has named so far.
const std::vector<std::string>& codeTemplatePaths();
/// The errors of the code's template paths against the current engine's templates.
std::vector<std::string> validateCodeTemplates();

/// Reads {"ref": "id"}; the object is bound once the whole batch exists.
std::string readRefId(const Json& j, std::string& id);

template <>
struct FieldCodec<Ref<SceneObject>> {
  static const char* expected() { return "{\"ref\": id} or null"; }
  static std::string read(Ref<SceneObject>& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    std::string id;
    if (auto err = readRefId(j, id); !err.empty()) return err;
    Ref<SceneObject>* slot = &out;
    ctx.deferRef(id, [slot](SceneObject* o) {
      *slot = o;
      return std::string();
    });
    return {};
  }
  static Json write(const Ref<SceneObject>& v) { return v ? Json(v->name) : Json(nullptr); }
};

/// A reference to a component: the referenced object must carry one of that type.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static const char* expected() { return "{\"ref\": id} or null"; }
  static std::string read(Ref<C>& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return {};
    }
    std::string id;
    if (auto err = readRefId(j, id); !err.empty()) return err;
    Ref<C>* slot = &out;
    ctx.deferRef(id, [slot, id](SceneObject* o) {
      C* c = o->getComponent<C>();
      if (!c) return "object '" + id + "' has no component of the referenced type";
      *slot = c;
      return std::string();
    });
    return {};
  }
  static Json write(const Ref<C>& v) { return v ? Json(v->gameObject().name) : Json(nullptr); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string expected() { return std::string("array of ") + FieldCodec<T>::expected(); }
  static std::string read(std::vector<T>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) return "expected an array";
    if (j.size() > kMaxFieldItems) return "more than " + std::to_string(kMaxFieldItems) + " items";
    out.clear();
    out.resize(j.size());  // sized first: deferred references keep pointers into it
    for (size_t i = 0; i < j.size(); ++i)
      if (auto err = FieldCodec<T>::read(out[i], j[i], ctx); !err.empty())
        return "item " + std::to_string(i) + ": " + err;
    return {};
  }
  static Json write(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(FieldCodec<T>::write(x));
    return a;
  }
};

// ---- the registry -------------------------------------------------------------------------

template <class C>
class TypeBuilder {
  /// The type a field's range applies to: the items of an array.
  template <class T>
  struct ElementOf {
    using type = T;
  };
  template <class T>
  struct ElementOf<std::vector<T>> {
    using type = T;
  };
  template <class T>
  using Element = typename ElementOf<T>::type;

 public:
  explicit TypeBuilder(TypeInfo& info) : m_info(info) {}
  /// The name being registered (one of a family's names while its table is written).
  const std::string& name() const { return m_info.name; }
  /// The family row of the name being registered, for fields only some members have.
  template <class S>
  const S& settings() const {
    return std::any_cast<const S&>(m_info.settings);
  }
  /// A settable field, by the member's own name. Its numbers lie in its type's default range
  /// unless range() follows.
  template <class T, class Base>
  TypeBuilder& field(const std::string& name, T Base::*member) {
    static_assert(std::is_base_of_v<Base, C>);
    FieldInfo f;
    f.name = name;
    f.expected = FieldCodec<T>::expected();
    if constexpr (kHasNumbers<Element<T>>) f.range = std::make_shared<NumberRange>(defaultRange<Element<T>>());
    f.set = [member, range = f.range](Component& c, const Json& j, LoadContext& ctx) {
      T& slot = static_cast<C&>(c).*member;
      auto err = FieldCodec<T>::read(slot, j, ctx);
      if (!range) return err;
      if (!err.empty()) {
        auto outside = jsonRangeError(j, *range);
        return outside.empty() ? err : outside;
      }
      return checkRange(slot, *range);
    };
    f.get = [member](const Component& c) {
      return FieldCodec<T>::write(static_cast<const C&>(c).*member);
    };
    m_info.fields.push_back(std::move(f));
    return *this;
  }
  /// A field with its own setter (for values that need work when set: a collider's size).
  template <class T>
  TypeBuilder& property(const std::string& name, std::function<T(const C&)> get,
                        std::function<void(C&, const T&)> set) {
    FieldInfo f;
    f.name = name;
    f.expected = FieldCodec<T>::expected();
    if constexpr (kHasNumbers<Element<T>>) f.range = std::make_shared<NumberRange>(defaultRange<Element<T>>());
    f.set = [set, range = f.range](Component& c, const Json& j, LoadContext& ctx) {
      T v{};
      auto err = FieldCodec<T>::read(v, j, ctx);
      if (!range) {
        if (err.empty()) set(static_cast<C&>(c), v);
        return err;
      }
      if (!err.empty()) {
        auto outside = jsonRangeError(j, *range);
        if (!outside.empty()) err = outside;
      }
      if (err.empty()) err = checkRange(v, *range);
      if (err.empty()) set(static_cast<C&>(c), v);
      return err;
    };
    f.get = [get](const Component& c) { return FieldCodec<T>::write(get(static_cast<const C&>(c))); };
    m_info.fields.push_back(std::move(f));
    return *this;
  }
  /// The numbers of the field added last lie in `r` (instead of its type's default).
  TypeBuilder& range(NumberRange r) {
    auto& last = m_info.fields.back().range;
    if (!last) throw std::logic_error("field '" + m_info.fields.back().name + "' holds no numbers to range");
    *last = r;
    return *this;
  }
  /// A public operation a button may call by name.
  template <class Base>
  TypeBuilder& method(const std::string& name, void (Base::*fn)()) {
    static_assert(std::is_base_of_v<Base, C>);
    m_info.methods.push_back({name, [fn](Component& c) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }

 private:
  TypeInfo& m_info;
};

/// One name of a family and the settings its components are constructed with.
template <class S>
struct FamilyRow {
  const char* name;
  S settings;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  /// Registers class C alone under `name`, default-constructed.
  template <class C>
  bool add(const std::string& name, const char* className, void (*describe)(TypeBuilder<C>&)) {
    return addOne<C>(name, className, {}, [] { return std::make_unique<C>(); }, describe);
  }

  /// Registers class C under each row's name; a component is built as C(row.settings) and the
  /// field table is described once per name (builder.settings<S>() tells the rows apart).
  /// `rows` is any range of FamilyRow<S>: an array, or a vector a class builds in a static
  /// member function (rows whose settings name private members).
  template <class C, class Rows>
  bool addFamily(const Rows& rows, const char* className, void (*describe)(TypeBuilder<C>&)) {
    for (const auto& row : rows) {
      if constexpr (std::is_convertible_v<decltype(row), const char*>) {
        add<C>(row, className, describe);  // a family without settings: names only
      } else {
        auto settings = row.settings;
        addOne<C>(row.name, className, settings,
                  [settings] { return std::make_unique<C>(settings); }, describe);
      }
    }
    return true;
  }

  const TypeInfo* find(const std::string& name) const;
  /// Creates a component of a registered type with its default field values.
  std::unique_ptr<Component> create(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<TypeInfo>>& all() const { return m_types; }

  /// Runs every registered reset of class-wide state (a test starts from a fresh program).
  static void resetStatics();
  static bool addStaticReset(void (*reset)());
  /// Runs every registered reset of state that must not carry from one scene into the next
  /// (the engine calls it as a scene begins).
  static void resetForNewScene();
  static bool addSceneReset(void (*reset)());

 private:
  template <class C, class Make>
  bool addOne(const std::string& name, const char* className, std::any settings, Make make,
              void (*describe)(TypeBuilder<C>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->className = className;
    info->settings = std::move(settings);
    TypeInfo* raw = info.get();
    info->create = [raw, make]() -> std::unique_ptr<Component> {
      std::unique_ptr<C> c = make();
      c->m_type = raw;
      return c;
    };
    TypeBuilder<C> builder(*info);
    describe(builder);
    return insert(std::move(info));
  }
  bool insert(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>> m_types;
};

#define PF_CONCAT2(a, b) a##b
#define PF_CONCAT(a, b) PF_CONCAT2(a, b)

/// The first component on `object` created under the registered name `typeName`, as T (null when
/// there is none or it is no T). Family members are told apart here, not by their class.
template <class T = Component>
T* componentOfType(const SceneObject& object, const std::string& typeName) {
  for (auto& c : object.components())
    if (c->typeInfo() && c->typeInfo()->name == typeName && !c->isRemoved())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// The table body sees `Self`, the class being described, so FIELD(member) names a field after its
// member and the two cannot drift apart.
#define PF_DESCRIBE_STRUCT(T)                                                         \
  struct PF_CONCAT(Describe_, T) {                                                    \
    using Self = T;                                                                   \
    static void describe(TypeBuilder<T>& builder_);                                   \
  }

/// Registers type T under its own name with a field table; the body fills `builder`.
#define REGISTER_TYPE(T, builder)                                                     \
  PF_DESCRIBE_STRUCT(T);                                                              \
  [[maybe_unused]] static const bool PF_CONCAT(registered_, T) =                      \
      TypeRegistry::instance().add<T>(#T, #T, &PF_CONCAT(Describe_, T)::describe);    \
  void PF_CONCAT(Describe_, T)::describe(TypeBuilder<T>& builder)

/// Registers class T under every name of `rows` (an array of FamilyRow<S>, or of names for a
/// family without settings); the body is the one field table of all of them.
#define REGISTER_FAMILY(T, rows, builder)                                             \
  PF_DESCRIBE_STRUCT(T);                                                              \
  [[maybe_unused]] static const bool PF_CONCAT(registered_, T) =                      \
      TypeRegistry::instance().addFamily<T>(rows, #T,                                 \
                                            &PF_CONCAT(Describe_, T)::describe);      \
  void PF_CONCAT(Describe_, T)::describe(TypeBuilder<T>& builder)

/// A field named after its member: t.field(FIELD(speed)) is t.field("speed", &Self::speed).
#define FIELD(member) #member, &Self::member
/// The same for a member of another class (a shared table of a base class's fields).
#define FIELD_OF(Class, member) #member, &Class::member
/// A button operation named after the member function.
#define METHOD(member) #member, &Self::member

/// Registers a reset of class-wide state, run by TypeRegistry::resetStatics().
#define REGISTER_STATIC_RESET(fn)                                                     \
  [[maybe_unused]] static const bool PF_CONCAT(static_reset_, __LINE__) =            \
      TypeRegistry::addStaticReset(fn)

/// Registers a reset of class-wide state that each scene starts without, run as a scene begins.
#define REGISTER_SCENE_RESET(fn)                                                      \
  [[maybe_unused]] static const bool PF_CONCAT(scene_reset_, __LINE__) =             \
      TypeRegistry::addSceneReset(fn)
