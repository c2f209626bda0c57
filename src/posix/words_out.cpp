/*
 * Prepares text for the terminal: CP866 is converted byte by byte, typed input is masked character
 * by character, and error numbers become words.
 */
#include "posix/words_out.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "console/pattern.hpp"
#include "console/utf8.hpp"

namespace hostage {

std::string inCharset(std::string_view cp866, const Glyphs& glyphs) {
  std::string out;
  for (const char c : cp866) {
    if (c == '\n') {
      out += c;
    } else {
      glyphs.append(out, static_cast<std::uint8_t>(c));
    }
  }
  return out;
}

std::string printable(std::string_view typed) {
  std::string out;
  for (std::size_t at = 0; at < typed.size();) {
    const auto byte = static_cast<unsigned char>(typed[at]);
    // At least one byte, so that a 0 from characterAt cannot hold the loop in place.
    const std::size_t length = std::max<std::size_t>(1, utf8::characterAt(typed, at));
    // C2 9B is a C1 control and becomes one '?'; C2 A0, a no-break space, stays.
    const bool c1InUtf8 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(typed[at + 1]) < 0xA0;
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F) || c1InUtf8) {
      out += '?';
    } else {
      out.append(typed.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string errorText(const words::ProgramWords& words, int error) {
  // With no table of its own, the language takes the C library's message.
  if (words.errors.empty()) return std::strerror(error);
  for (const words::ErrorName& name : words.errors) {
    if (name.error == error) return std::string(name.text);
  }
  return fill(words.otherError, {std::to_string(error)});
}

void sayOnStandardError(std::string_view shown) { std::cerr << "hostage: " << shown << '\n'; }

}  // namespace hostage
