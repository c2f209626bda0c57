// The glyphs of UTF-8, which every build has, and of any other set an edge
// can convert to (the terminal's through iconv, in posix/glyphs_iconv.cpp).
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

Glyphs Glyphs::ofSet(const std::function<std::optional<std::string>(std::uint8_t)>& write,
                     const std::function<std::uint8_t(std::uint8_t)>& read) {
  Glyphs glyphs;
  bool singleByte = true;
  for (int code = 0; code < 256; ++code) {
    const auto cp866 = static_cast<std::uint8_t>(code);
    auto& out = glyphs.bytes_[code];
    glyphs.length_[code] = 1;
    out[0] = kStandIn;
    if (isControl(cp866)) continue;
    const std::optional<std::string> shown = write(cp866);
    if (!shown || shown->empty() || shown->size() > kSlot ||
        (shown->size() == 1 && isControl(static_cast<std::uint8_t>((*shown)[0])))) {
      if (isRequired(cp866)) return utf8();  // the game could not be read in it
      continue;
    }
    shown->copy(out.data(), shown->size());
    glyphs.length_[code] = static_cast<std::uint8_t>(shown->size());
    glyphs.shown_[code] = true;
    singleByte = singleByte && shown->size() == 1;
  }
  if (!singleByte) {
    glyphs.inputByGlyphs_ = true;  // a typed character comes as the bytes of its glyph
    return glyphs;
  }
  std::array<std::uint8_t, 128> high{};
  for (int byte = 0x80; byte < 256; ++byte) high[byte - 0x80] = read(static_cast<std::uint8_t>(byte));
  glyphs.inputHighHalf_ = high;
  return glyphs;
}

}  // namespace hostage
