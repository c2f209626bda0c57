#include "posix/words_out.hpp"

#include <cstring>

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

std::string errorText(const words::ProgramWords& words, int error) {
  if (words.errors.empty()) return std::strerror(error);
  for (const words::ErrorName& name : words.errors) {
    if (name.error == error) return std::string(name.text);
  }
  return words::fill(words.otherError, {std::to_string(error)});
}

}  // namespace hostage
