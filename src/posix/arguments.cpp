#include "posix/arguments.hpp"

#include <optional>

namespace hostage {

Arguments parseArguments(int argc, const char* const* argv) {
  std::optional<Request> asked;
  std::optional<std::string_view> wrong;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    bool understood = false;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      understood = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "--version")) {
      if (!asked) asked = argument == "--help" ? Request::Help : Request::Version;
      understood = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
      understood = true;
      for (const char option : argument.substr(1)) {
        if (option != 'h' && option != 'V') {
          understood = false;
        } else if (!asked) {
          asked = option == 'h' ? Request::Help : Request::Version;
        }
      }
    }
    if (!understood && !wrong) wrong = argument;
  }
  if (asked) return {*asked, {}};
  if (wrong) return {Request::Refuse, *wrong};
  return {};
}

}  // namespace hostage
