// How UTF-8 characters are made, for whatever reads text byte by byte:
// the key decoder, and the program's words that quote what was typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hostage::utf8 {

// The length of the character a lead byte starts; 0 for a byte no character
// starts with (a continuation byte, 0xC0 and 0xC1, 0xF5 and above).
constexpr std::size_t length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte settles overlong forms, surrogates and code points beyond
// U+10FFFF, so they are refused as soon as they show.
constexpr bool isValidSecondByte(std::uint8_t lead, std::uint8_t byte) {
  if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
  if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
  if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
  if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed character at `at` in `text`, or 0 when none
// starts there.
constexpr std::size_t characterAt(std::string_view text, std::size_t at) {
  const std::size_t size = length(static_cast<std::uint8_t>(text[at]));
  if (size == 0 || at + size > text.size()) return 0;
  if (!isValidSecondByte(static_cast<std::uint8_t>(text[at]), static_cast<std::uint8_t>(text[at + 1]))) return 0;
  for (std::size_t i = 2; i < size; ++i) {
    if ((static_cast<std::uint8_t>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return size;
}

}  // namespace hostage::utf8
