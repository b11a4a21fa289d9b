// What was running when an exception left a tick: the scene, the object and the behaviour (or
// other component) whose hook threw, so the window can log it and carry on in another scene.
//
// Every place the engine calls into a component runs the call through runHook(); the innermost
// hook an exception leaves notes itself, the outer ones see it is noted and let it pass.
#pragma once
#include <exception>
#include <optional>
#include <string>

class Component;

struct TickFault {
  std::string scene;
  /// Empty when no component's hook was running (the engine's own steps).
  std::string object;
  /// The registered type name of the component whose hook threw.
  std::string behaviour;
  /// "start", "update", "onTriggerEnter", "sequence", a button's operation ...
  std::string hook;
  /// The exception's message.
  std::string what;

  /// One line for the log: where it happened and what was thrown.
  std::string describe() const;
};

/// Notes `hook` of `component` as the place `error` was thrown, unless an inner hook already did.
void noteHookFault(const Component& component, const char* hook, const std::exception_ptr& error);

/// The fault noted for `error` (the scene and the message filled in), or one that names only the
/// scene when no hook noted it.
TickFault describeFault(const std::exception_ptr& error, const std::string& sceneName);

/// Runs one hook of a component; an exception leaving it is noted, then goes on up.
template <class Fn>
void runHook(const Component& component, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    noteHookFault(component, hook, std::current_exception());
    throw;
  }
}
