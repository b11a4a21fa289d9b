#include "platform/validation.h"

std::vector<std::function<std::vector<std::string>()>>& extraValidators() {
  // A function-local static: registrations from other files' static initialisers find it ready.
  static std::vector<std::function<std::vector<std::string>()>> validators;
  return validators;
}
