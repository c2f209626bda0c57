// The glyphs of UTF-8, which every build has. The terminal's other character
// sets come from the system's converters, in posix/glyphs_iconv.cpp.
#include "console/glyphs.hpp"

#include "console/cp866.hpp"

namespace hostage {

Glyphs Glyphs::utf8() {
  Glyphs glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    auto& out = glyphs.bytes_[byte];
    if (isControl(static_cast<std::uint8_t>(byte))) {
      out[0] = kStandIn;
      glyphs.length_[byte] = 1;
      continue;
    }
    glyphs.shown_[byte] = true;
    const char32_t cp = cp866::toUnicode(static_cast<std::uint8_t>(byte));
    if (cp < 0x80) {
      out[0] = static_cast<char>(cp);
      glyphs.length_[byte] = 1;
    } else if (cp < 0x800) {
      out[0] = static_cast<char>(0xC0 | (cp >> 6));
      out[1] = static_cast<char>(0x80 | (cp & 0x3F));
      glyphs.length_[byte] = 2;
    } else {
      out[0] = static_cast<char>(0xE0 | (cp >> 12));
      out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      glyphs.length_[byte] = 3;
    }
  }
  return glyphs;
}

}  // namespace hostage
