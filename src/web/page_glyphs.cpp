// A page decodes what it is given as UTF-8, whatever the codeset is called.
#include "console/glyphs.hpp"

namespace hostage {

Glyphs Glyphs::forCodeset(std::string_view) { return utf8(); }

}  // namespace hostage
