// The program's own words as the terminal's character set shows them.
#pragma once

#include <string>
#include <string_view>

#include "console/glyphs.hpp"
#include "game/program_words.hpp"

namespace hostage {

// CP866 text in the glyphs' character set; a line end stays a line end.
std::string inCharset(std::string_view cp866, const Glyphs& glyphs);

// A system error in the words' language, as CP866.
std::string errorText(const words::ProgramWords& words, int error);

}  // namespace hostage
