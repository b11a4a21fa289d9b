/*
 * Remembers, per thread, which component hook an exception escaped from, so the code that catches
 * it further up can report the place. noteHookFault() fills one slot while the exception unwinds;
 * describeFault() must run on the same thread, where it compares its exception with the slot,
 * empties the slot and adds the scene and message.
 */
#include "platform/tick_fault.h"

#include "platform/component.h"
#include "platform/scene_object.h"

namespace {

struct Noted {
  std::exception_ptr error;
  TickFault fault;
};
thread_local Noted s_noted;

std::string messageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

}  // namespace

void noteHookFault(const Component& component, const char* hook, const std::exception_ptr& error) {
  if (s_noted.error == error) return;  // an inner hook was running when it was thrown
  s_noted.error = error;
  s_noted.fault = TickFault{};
  s_noted.fault.behaviour = component.typeName();
  s_noted.fault.hook = hook;
  // A component built by code may sit on no object yet.
  if (component.hasObject()) s_noted.fault.object = component.gameObject().name;
}

TickFault describeFault(const std::exception_ptr& error, const std::string& sceneName) {
  TickFault fault;
  // An exception from outside the hooks matches nothing here, so a fault noted earlier, for an
  // exception caught on its way up, is not blamed for it.
  if (error && s_noted.error == error) fault = s_noted.fault;
  s_noted = {};
  fault.scene = sceneName;
  fault.what = error ? messageOf(error) : "unknown";
  return fault;
}

std::string TickFault::describe() const {
  std::string where = "scene '" + scene + "'";
  if (!behaviour.empty()) {
    where += ", object '" + object + "', behaviour " + behaviour;
    if (!hook.empty()) where += " (" + hook + ")";
  } else {
    where += ", in the engine's own step";
  }
  return "fault in " + where + ": " + what;
}
