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
    // Every character of the code page is below U+10000: at most 3 bytes.
    glyphs.length_[byte] =
        static_cast<std::uint8_t>(cp866::encodeUtf8(cp866::toUnicode(static_cast<std::uint8_t>(byte)), out.data()));
  }
  return glyphs;
}

}  // namespace hostage
