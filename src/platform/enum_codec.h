// Enum fields written by name in scene and template files ("currentState": "VANG").
//
// An enum gets names with one line after its declaration, listing its enumerators once:
//
//   enum class STATES { WATER = 0, LAVA = 1, ... };
//   ENUM_FIELD_NAMES(STATES, WATER, LAVA, ...)
//
// The names are the enumerators as spelled, so the table and the enum cannot drift apart. A field
// of a named enum reads only its names, so no value outside the enum is ever read.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

/// Specialised by ENUM_FIELD_NAMES; the primary template has no names.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires { EnumNames<E>::list(); };

/// Pairs the values of an initializer list with the comma-separated names of their spelling.
template <class E>
std::vector<std::pair<E, std::string>> enumNameTable(std::initializer_list<E> values, const char* spelled) {
  std::vector<std::pair<E, std::string>> table;
  std::string text(spelled), name;
  auto it = values.begin();
  auto flush = [&] {
    if (!name.empty() && it != values.end()) table.emplace_back(*it++, name);
    name.clear();
  };
  for (char ch : text) {
    if (ch == ',') flush();
    else if (ch != ' ' && ch != '\t' && ch != '\n') name += ch;
  }
  flush();
  return table;
}

#define ENUM_FIELD_NAMES(E, ...)                                                              \
  template <>                                                                                 \
  struct EnumNames<E> {                                                                       \
    static const std::vector<std::pair<E, std::string>>& list() {                             \
      static const auto table = [] {                                                          \
        using enum E;                                                                         \
        return enumNameTable<E>({__VA_ARGS__}, #__VA_ARGS__);                                 \
      }();                                                                                    \
      return table;                                                                           \
    }                                                                                         \
  };

/// The JSON reading and writing of an enum field (FieldCodec delegates here).
template <class E>
struct EnumFieldCodec {
  static std::string expected() {
    if constexpr (NamedEnum<E>) {
      std::string names;
      for (auto& [value, name] : EnumNames<E>::list()) names += (names.empty() ? "\"" : ", \"") + name + "\"";
      return "one of " + names;
    } else {
      return "integer";
    }
  }
  template <class Context>
  static std::string read(E& out, const nlohmann::json& j, Context&) {
    if constexpr (NamedEnum<E>) {
      if (j.is_string())
        for (auto& [value, name] : EnumNames<E>::list())
          if (name == j.get_ref<const std::string&>()) {
            out = value;
            return {};
          }
      return "expected " + expected();
    } else {
      // A number could name no enumerator at all (2147483648): every enum field has names.
      static_assert(NamedEnum<E>, "an enum field needs ENUM_FIELD_NAMES after its enum");
      return {};
    }
  }
  static nlohmann::json write(const E& v) {
    if constexpr (NamedEnum<E>) {
      for (auto& [value, name] : EnumNames<E>::list())
        if (value == v) return name;
    }
    return static_cast<int>(v);
  }
};
