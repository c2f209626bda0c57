// The terminal's character set, through the system's iconv converters: any
// set that has every character the game's texts are written in shows them,
// one of one byte a character (KOI8-U, CP1251) or of several (GB18030,
// EUC-JP); every other codeset is shown as UTF-8.
#include "posix/glyphs_iconv.hpp"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <utility>

namespace hostage {

namespace {

bool isUtf8(std::string_view codeset) {
  std::string name;
  for (const char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name == "UTF8";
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

  // One byte converted into at most `room` bytes, from the converter's
  // first state; nothing when the target has no such character.
  std::optional<std::string> byte(std::uint8_t byte, std::size_t room) const {
    char in = static_cast<char>(byte);
    char result[Glyphs::kSlot + 8];
    char* inPtr = &in;
    char* outPtr = result;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof result;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    // A set that shifts between states gives the shift back too, so that
    // each glyph stands alone.
    if (iconv(handle_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    const auto length = static_cast<std::size_t>(outPtr - result);
    if (length == 0 || length > room) return std::nullopt;
    return std::string(result, length);
  }

 private:
  iconv_t handle_;
};

}  // namespace

Glyphs glyphsForCodeset(std::string_view codeset) {
  if (isUtf8(codeset)) return Glyphs::utf8();
  const std::string name(codeset);
  const Converter toTerminal(name.c_str(), "CP866");
  if (!toTerminal.valid()) return Glyphs::utf8();  // no converter here: UTF-8 is the best guess left
  const Converter fromTerminal("CP866", name.c_str());
  return Glyphs::ofSet([&](std::uint8_t cp866) { return toTerminal.byte(cp866, Glyphs::kSlot); },
                       [&](std::uint8_t byte) -> std::uint8_t {
                         if (!fromTerminal.valid()) return 0;
                         const std::optional<std::string> code = fromTerminal.byte(byte, 1);
                         return code ? static_cast<std::uint8_t>((*code)[0]) : 0;
                       });
}

LocaleCharset localeCharset() {
  std::setlocale(LC_CTYPE, "");
  std::string codeset = nl_langinfo(CODESET);
  Glyphs glyphs = glyphsForCodeset(codeset);
  return {std::move(codeset), glyphs};
}

}  // namespace hostage
