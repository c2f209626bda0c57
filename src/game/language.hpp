// The languages the game is played in, and the choice of one from the
// locale's variables, as any translated program makes it.
#pragma once

#include <optional>
#include <string_view>

namespace hostage {

// Russian is the original: the game's texts are written in it.
enum class Language { Russian, English };

// The values of the variables that name the language, "" for one unset.
struct LocaleVariables {
  std::string_view language = {};    // LANGUAGE
  std::string_view lcAll = {};       // LC_ALL
  std::string_view lcMessages = {};  // LC_MESSAGES
  std::string_view lang = {};        // LANG
};

struct LanguageChoice {
  // The game's texts.
  Language game = Language::Russian;
  // The program's own words (its usage, its notices, what it says on
  // standard error), whose original is English: they follow the locale's
  // language when the game has it, and stay English otherwise, in the C
  // and POSIX locales too (--lang sets both).
  Language words = Language::English;
};

// The messages' locale is the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, else C. Unless it is C or POSIX, a LANGUAGE list (say
// "de:en:ru") takes precedence over it: its first entry in a language the game
// has decides. A locale or list of no such language gets the originals.
LanguageChoice chooseLanguage(const LocaleVariables& variables);

// "ru" or "en", as --lang takes them; nothing for anything else.
std::optional<Language> languageNamed(std::string_view name);

}  // namespace hostage
