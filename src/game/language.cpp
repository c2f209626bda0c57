#include "game/language.hpp"

namespace hostage {

namespace {

// The language part of a locale or LANGUAGE entry: "en" of "en_GB.UTF-8@euro".
std::string_view languageOf(std::string_view name) { return name.substr(0, name.find_first_of("_.@")); }

// The charset is cut off before the comparison, so "C.UTF-8" counts as C.
bool isCLocale(std::string_view locale) { return languageOf(locale) == "C" || locale == "POSIX"; }

}  // namespace

std::optional<Language> languageNamed(std::string_view name) {
  if (name == "ru") return Language::Russian;
  if (name == "en") return Language::English;
  return std::nullopt;
}

LanguageChoice chooseLanguage(const LocaleVariables& variables) {
  std::string_view locale = "C";
  for (const std::string_view value : {variables.lcAll, variables.lcMessages, variables.lang}) {
    if (!value.empty()) {
      locale = value;
      break;
    }
  }
  if (isCLocale(locale)) return {Language::Russian, Language::English};

  std::optional<Language> chosen;
  if (!variables.language.empty()) {
    std::string_view list = variables.language;
    while (!chosen && !list.empty()) {
      const std::size_t colon = list.find(':');
      chosen = languageNamed(languageOf(list.substr(0, colon)));
      list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
  } else {
    chosen = languageNamed(languageOf(locale));
  }
  // In a language the game lacks, each falls back to its original: the
  // game to Russian, the program's words to English.
  return {chosen.value_or(Language::Russian), chosen.value_or(Language::English)};
}

}  // namespace hostage
