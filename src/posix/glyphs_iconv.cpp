// The terminal's character set, through the system's iconv converters: any
// set that has every character the game's texts are written in shows them,
// one of one byte a character (KOI8-U, CP1251) or of several (GB18030,
// EUC-JP); every other codeset is shown as UTF-8.
#include <iconv.h>

#include <cctype>

#include "console/glyphs.hpp"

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

Glyphs Glyphs::forCodeset(std::string_view codeset) {
  const Glyphs utf8Glyphs = utf8();
  if (isUtf8(codeset)) return utf8Glyphs;
  const std::string name(codeset);
  const Converter toTerminal(name.c_str(), "CP866");
  if (!toTerminal.valid()) return utf8Glyphs;  // no converter here: UTF-8 is the best guess left
  Glyphs glyphs;
  bool singleByte = true;
  for (int code = 0; code < 256; ++code) {
    const auto cp866 = static_cast<std::uint8_t>(code);
    auto& out = glyphs.bytes_[code];
    glyphs.length_[code] = 1;
    out[0] = kStandIn;
    if (isControl(cp866)) continue;
    const std::optional<std::string> shown = toTerminal.byte(cp866, kSlot);
    if (!shown || (shown->size() == 1 && isControl(static_cast<std::uint8_t>((*shown)[0])))) {
      if (isRequired(cp866)) return utf8Glyphs;  // the game could not be read in it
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
  const Converter fromTerminal("CP866", name.c_str());
  for (int byte = 0x80; byte < 256 && fromTerminal.valid(); ++byte) {
    const std::optional<std::string> code = fromTerminal.byte(static_cast<std::uint8_t>(byte), 1);
    if (code) high[byte - 0x80] = static_cast<std::uint8_t>((*code)[0]);
  }
  glyphs.inputHighHalf_ = high;
  return glyphs;
}

}  // namespace hostage
