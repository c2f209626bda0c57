#include "console/glyphs.hpp"

#include <iconv.h>

#include <algorithm>
#include <cctype>

#include "console/cp866.hpp"

namespace hostage {

namespace {

// Control codes never reach the terminal as themselves: no text holds one,
// and the editor stores only 32 to 126. Should one slip into a cell, it shows
// as a question mark rather than acting on the terminal.
constexpr char kStandIn = '?';

bool isControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

std::string normalised(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// The iconv name of a single-byte character set with Cyrillic letters, or
// nothing: everything else (a C or POSIX locale included) is shown as UTF-8.
std::optional<std::string> cyrillicSingleByte(std::string_view codeset) {
  const std::string name = normalised(codeset);
  if (name == "KOI8R") return "KOI8-R";
  if (name == "CP1251" || name == "WINDOWS1251") return "CP1251";
  if (name == "CP866" || name == "IBM866") return "CP866";
  if (name == "ISO88595") return "ISO-8859-5";
  return std::nullopt;
}

// One byte through iconv; nothing when the target has no such character.
std::optional<std::uint8_t> convertByte(iconv_t converter, std::uint8_t byte) {
  char in = static_cast<char>(byte);
  char result[4];
  char* inPtr = &in;
  char* outPtr = result;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof result;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  if (outPtr - result != 1) return std::nullopt;
  return static_cast<std::uint8_t>(result[0]);
}

}  // namespace

Glyphs Glyphs::utf8() {
  Glyphs glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    auto& out = glyphs.bytes_[byte];
    if (isControl(static_cast<std::uint8_t>(byte))) {
      out[0] = kStandIn;
      glyphs.length_[byte] = 1;
      continue;
    }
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

Glyphs Glyphs::forCodeset(std::string_view codeset) {
  Glyphs glyphs = utf8();
  const std::optional<std::string> target = cyrillicSingleByte(codeset);
  if (!target) return glyphs;
  const iconv_t toTerminal = iconv_open(target->c_str(), "CP866");
  const iconv_t fromTerminal = iconv_open("CP866", target->c_str());
  if (toTerminal == reinterpret_cast<iconv_t>(-1) || fromTerminal == reinterpret_cast<iconv_t>(-1)) {
    if (toTerminal != reinterpret_cast<iconv_t>(-1)) iconv_close(toTerminal);
    if (fromTerminal != reinterpret_cast<iconv_t>(-1)) iconv_close(fromTerminal);
    return glyphs;  // no converter here: UTF-8 is the best guess left
  }
  for (int byte = 0x80; byte < 256; ++byte) {
    const auto shown = convertByte(toTerminal, static_cast<std::uint8_t>(byte));
    glyphs.bytes_[byte][0] = shown && !isControl(*shown) ? static_cast<char>(*shown) : kStandIn;
    glyphs.length_[byte] = 1;
  }
  std::array<std::uint8_t, 128> high{};
  for (int byte = 0x80; byte < 256; ++byte) {
    high[byte - 0x80] = convertByte(fromTerminal, static_cast<std::uint8_t>(byte)).value_or(0);
  }
  glyphs.inputHighHalf_ = high;
  iconv_close(toTerminal);
  iconv_close(fromTerminal);
  return glyphs;
}

}  // namespace hostage
