// The single-byte Cyrillic character sets of a terminal, through the system's
// iconv converters; every other codeset is shown as UTF-8.
#include <iconv.h>

#include <cctype>

#include "console/glyphs.hpp"

namespace hostage {

namespace {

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

// One iconv converter, closed when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // One byte converted; nothing when the target has no such character.
  std::optional<std::uint8_t> byte(std::uint8_t byte) const {
    char in = static_cast<char>(byte);
    char result[4];
    char* inPtr = &in;
    char* outPtr = result;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof result;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (outPtr - result != 1) return std::nullopt;
    return static_cast<std::uint8_t>(result[0]);
  }

 private:
  iconv_t handle_;
};

}  // namespace

Glyphs Glyphs::forCodeset(std::string_view codeset) {
  Glyphs glyphs = utf8();
  const std::optional<std::string> target = cyrillicSingleByte(codeset);
  if (!target) return glyphs;
  const Converter toTerminal(target->c_str(), "CP866");
  const Converter fromTerminal("CP866", target->c_str());
  if (!toTerminal.valid() || !fromTerminal.valid()) return glyphs;  // no converter here: UTF-8 is the best guess left
  for (int byte = 0x80; byte < 256; ++byte) {
    const auto shown = toTerminal.byte(static_cast<std::uint8_t>(byte));
    glyphs.bytes_[byte][0] = shown && !isControl(*shown) ? static_cast<char>(*shown) : kStandIn;
    glyphs.length_[byte] = 1;
  }
  std::array<std::uint8_t, 128> high{};
  for (int byte = 0x80; byte < 256; ++byte) {
    high[byte - 0x80] = fromTerminal.byte(static_cast<std::uint8_t>(byte)).value_or(0);
  }
  glyphs.inputHighHalf_ = high;
  return glyphs;
}

}  // namespace hostage
