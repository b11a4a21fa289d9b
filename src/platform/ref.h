// Handles to scene objects and components that read empty once their target is removed.
#pragma once
#include <memory>

/// Base of everything a Ref can point to. The token dies when the engine removes the target, so
/// every handle to it reads empty from that moment, even while the memory is still around.
class Trackable {
 public:
  Trackable() : m_token(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() = default;

  std::weak_ptr<char> lifeToken() const { return m_token; }
  /// True until the engine removes this target.
  bool alive() const { return m_token != nullptr; }

 protected:
  /// Called by the engine when the target is removed; every Ref to it reads empty afterwards.
  void revoke() { m_token.reset(); }

 private:
  std::shared_ptr<char> m_token;
};

/// A handle to a scene object or component. Keep these, never raw pointers, across ticks.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : m_ptr(target) {
    if (target) m_token = target->lifeToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return (m_ptr && !m_token.expired()) ? m_ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* m_ptr = nullptr;
  std::weak_ptr<char> m_token;
};
