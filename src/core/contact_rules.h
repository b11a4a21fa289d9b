// Contact rules as tables: each row says what the other object must be (by name or tag, exactly
// or as a part) and what to do then. Rows are read top to bottom and every row that matches acts,
// so a table reads like the list of rules a designer keeps for a listener.
//
//   static const ContactRules<Girl_listen> rules = {
//       {{nameIs(names::kLava)}, &Girl_listen::burnInLava},  // void burnInLava(SceneObject&)
//       {ContactMatchAny::namesAre(names::kTreasureParticles), &Girl_listen::seeTreasure},
//       {{tagIs(names::kBossBodyTag)},
//        [](Girl_listen& g, SceneObject& o) { g.struckBy(o, 0.3f); }},
//   };
//   if (!check_show_complete) rules.apply(*this, other.gameObject());
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_object.h"

/// One test of the other object: its name or its tag, equal to a text or containing it.
/// All tests are case-sensitive.
struct ContactMatch {
  enum class Of { Name, Tag };
  enum class Test { Is, Contains };
  Of of;
  Test test;
  std::string_view text;

  bool matches(std::string_view name, std::string_view tag) const {
    std::string_view value = of == Of::Name ? name : tag;
    return test == Test::Is ? value == text : value.find(text) != std::string_view::npos;
  }
  bool matches(const SceneObject& other) const { return matches(other.name, other.tag); }
};

constexpr ContactMatch nameIs(std::string_view t) {
  return {ContactMatch::Of::Name, ContactMatch::Test::Is, t};
}
constexpr ContactMatch nameContains(std::string_view t) {
  return {ContactMatch::Of::Name, ContactMatch::Test::Contains, t};
}
constexpr ContactMatch tagIs(std::string_view t) {
  return {ContactMatch::Of::Tag, ContactMatch::Test::Is, t};
}
constexpr ContactMatch tagContains(std::string_view t) {
  return {ContactMatch::Of::Tag, ContactMatch::Test::Contains, t};
}

/// Any of several tests: a row acts once when one or more of them hold.
class ContactMatchAny {
 public:
  ContactMatchAny() = default;
  ContactMatchAny(std::initializer_list<ContactMatch> any) : m_any(any) {}
  /// Any of these names exactly (a list of names from core/names.h).
  template <class Names>
  static ContactMatchAny namesAre(const Names& list) {
    ContactMatchAny any;
    for (std::string_view n : list) any.m_any.push_back(nameIs(n));
    return any;
  }

  bool matches(std::string_view name, std::string_view tag) const {
    for (const ContactMatch& m : m_any)
      if (m.matches(name, tag)) return true;
    return false;
  }
  bool matches(const SceneObject& other) const { return matches(other.name, other.tag); }
  const std::vector<ContactMatch>& tests() const { return m_any; }

 private:
  std::vector<ContactMatch> m_any;
};

/// A row: what the other object must match, and the host's member that acts on it.
template <class Host>
struct ContactRule {
  ContactMatchAny match;
  std::function<void(Host&, SceneObject&)> act;
};

/// An ordered table of rows for one kind of listener (Host is the listener's class).
template <class Host>
class ContactRules {
 public:
  ContactRules(std::initializer_list<ContactRule<Host>> rows) : m_rows(rows) {}

  /// Runs, top to bottom, every row that `other` matches, each independently: a guard set by
  /// one row's action does not stop the rows below it (the listener tests its guard once, before
  /// calling this). The rows match the name and tag `other` had when the contact arrived, even if
  /// an action removes or renames it. Returns how many rows acted.
  int apply(Host& host, SceneObject& other) const {
    const std::string name = other.name;
    const std::string tag = other.tag;
    int acted = 0;
    for (const ContactRule<Host>& row : m_rows) {
      if (!row.match.matches(name, tag)) continue;
      row.act(host, other);
      ++acted;
    }
    return acted;
  }
  /// The first row `other` matches, or null: for listeners where only one rule may act.
  const ContactRule<Host>* first(const SceneObject& other) const {
    for (const ContactRule<Host>& row : m_rows)
      if (row.match.matches(other)) return &row;
    return nullptr;
  }
  /// True when some row matches `other`.
  bool any(const SceneObject& other) const { return first(other) != nullptr; }
  const std::vector<ContactRule<Host>>& rows() const { return m_rows; }

 private:
  std::vector<ContactRule<Host>> m_rows;
};
