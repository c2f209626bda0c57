// The glyphs of the terminal's character set, which the POSIX edge chooses
// once and hands to the console in its TerminalSetup.
#pragma once

#include <string>
#include <string_view>

#include "console/glyphs.hpp"

namespace hostage {

// For a codeset as nl_langinfo(CODESET) names it.
Glyphs glyphsForCodeset(std::string_view codeset);

// The locale's character set: its name, which says how typed characters
// are formed, and the glyphs the game is shown with.
struct LocaleCharset {
  std::string codeset;
  Glyphs glyphs;
};
// Takes the character set from the environment (LC_CTYPE) first.
LocaleCharset localeCharset();

}  // namespace hostage
