/*
 * Reads the arguments from left to right into one Reading and decides what they amount to only
 * after the last. A fault does not stop the walk, because a later --help or --version must still
 * be able to override it. The texts in the result are views into argv, so argv must outlive them.
 */
#include "posix/arguments.hpp"

#include <string>

namespace hostage {

namespace {

constexpr std::string_view kLangOption = "--lang";
constexpr std::string_view kShortLangOption = "-l";

// A language's code in any case: "EN" and "Ru" are "en" and "ru".
std::optional<Language> languageInAnyCase(std::string_view name) {
  // Lowered in a copy, as the caller's view stays as typed for a refusal to show. Only A to Z
  // change, whatever the locale.
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return languageNamed(lower);
}

// What the walk has found so far. Requests and refusals keep the first found, while the language
// keeps the last.
struct Reading {
  std::optional<Request> asked;
  std::optional<Language> language;
  // The first fault, which a refusal names.
  std::optional<Refusal> refusal;
  std::string_view wrong;
  // The option an unknown language was given to.
  std::string_view option;

  void refuse(Refusal why, std::string_view what, std::string_view given = {}) {
    if (refusal) return;
    refusal = why;
    wrong = what;
    option = given;
  }
  void ask(Request request) {
    if (!asked) asked = request;
  }
  // `given` is the option as typed, -l or --lang.
  void chooseLanguage(std::string_view name, std::string_view given) {
    if (const std::optional<Language> named = languageInAnyCase(name)) {
      // A later unknown name does not clear this: "--lang=en --lang=xx" is refused, with English
      // still chosen.
      language = named;
    } else {
      refuse(Refusal::UnknownLanguage, name, given);
    }
  }
};

}  // namespace

Arguments parseArguments(int argc, const char* const* argv) {
  Reading reading;
  bool optionsEnded = false;
  // The value of --lang or -l, when it is the next argument.
  const auto nextValue = [&](int& i, std::string_view option) -> std::optional<std::string_view> {
    // Advancing the caller's index keeps the loop from reading the value again as an argument. The
    // value is taken even if it starts with a dash.
    if (i + 1 < argc) return std::string_view(argv[++i]);
    reading.refuse(Refusal::MissingLanguage, option);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded) {
      reading.refuse(Refusal::UnexpectedArgument, argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "--version") {
      reading.ask(argument == "--help" ? Request::Help : Request::Version);
    } else if (argument.starts_with(kLangOption) && argument.substr(kLangOption.size()).starts_with('=')) {
      reading.chooseLanguage(argument.substr(kLangOption.size() + 1), kLangOption);
    } else if (argument == kLangOption) {
      if (const auto value = nextValue(i, argument)) reading.chooseLanguage(*value, kLangOption);
    } else if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
      // Letters are read one by one: "-hlen" asks for help, then takes "en" as the language.
      for (std::size_t at = 1; at < argument.size(); ++at) {
        const char option = argument[at];
        if (option == 'h' || option == 'V') {
          reading.ask(option == 'h' ? Request::Help : Request::Version);
        } else if (option == 'l') {
          // The rest of the bundle is the language, or else the next argument.
          if (at + 1 < argument.size()) {
            reading.chooseLanguage(argument.substr(at + 1), kShortLangOption);
          } else if (const auto value = nextValue(i, kShortLangOption)) {
            reading.chooseLanguage(*value, kShortLangOption);
          }
          // The letters after l were its value, so they must not be read as options.
          break;
        } else {
          // Names the whole bundle, not the letter, and reads on, so "-xh" still gives help.
          reading.refuse(Refusal::UnknownOption, argument);
        }
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      reading.refuse(Refusal::UnknownOption, argument);
    } else {
      reading.refuse(Refusal::UnexpectedArgument, argument);
    }
  }
  Arguments arguments;
  arguments.language = reading.language;
  // A request is tested before a refusal, so "foo --help" shows help. With neither, the default
  // Play stands.
  if (reading.asked) {
    arguments.request = *reading.asked;
  } else if (reading.refusal) {
    arguments.request = Request::Refuse;
    arguments.refusal = *reading.refusal;
    arguments.wrong = reading.wrong;
    arguments.option = reading.option;
  }
  return arguments;
}

}  // namespace hostage
