// The program's own words as the terminal's character set shows them.
#pragma once

#include <string>
#include <string_view>

#include "console/glyphs.hpp"
#include "posix/program_words.hpp"

namespace hostage {

// CP866 text in the glyphs' character set; a line end stays a line end.
std::string inCharset(std::string_view cp866, const Glyphs& glyphs);

// What the player typed, as it can be quoted back to the terminal: each
// control character shows as '?', the C1 ones too, whether a byte of their
// own or in UTF-8 (a terminal may act on either). A byte from 0x80 to 0x9F
// that only continues a well-formed UTF-8 character stays.
std::string printable(std::string_view typed);

// A system error in the words' language, as CP866.
std::string errorText(const words::ProgramWords& words, int error);

// The one way the program speaks on standard error: "hostage: ", then
// `shown`, already in the terminal's character set, as one line.
void sayOnStandardError(std::string_view shown);

}  // namespace hostage
