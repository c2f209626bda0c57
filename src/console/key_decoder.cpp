#include "console/key_decoder.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "console/cp866.hpp"
#include "console/key_tables.hpp"
#include "console/utf8.hpp"

namespace hostage {
namespace {

using namespace key_tables;

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kDeleteByte = 0x7F;
// ESC ] opens a string (a window title, say) that ends with BEL or ESC \;
// so do ESC P, ESC _, ESC ^ and ESC X, whose strings terminals send in
// answer to queries.
constexpr std::uint8_t kOsc = ']';
constexpr std::uint8_t kDcs = 'P';
constexpr std::uint8_t kApc = '_';
constexpr std::uint8_t kPm = '^';
constexpr std::uint8_t kSos = 'X';
constexpr std::uint8_t kBell = 0x07;
// CAN and SUB cancel a string; every other control byte inside one is part
// of it.
constexpr std::uint8_t kCancel = 0x18;
constexpr std::uint8_t kSubstitute = 0x1A;
constexpr std::uint8_t kStringTerminator = '\\';
// ESC [ M and three bytes of any value: a mouse report in the oldest form.
constexpr std::uint8_t kMouseReport = 'M';
constexpr std::size_t kMouseReportLength = 6;
// ESC O M: Enter on the keypad in application mode.
constexpr std::uint8_t kKeypadEnter = 'M';

constexpr bool opensString(std::uint8_t byte) {
  return byte == kOsc || byte == kDcs || byte == kApc || byte == kPm || byte == kSos;
}

constexpr bool opensSequence(std::uint8_t byte) { return byte == kCsi || byte == kSs3 || opensString(byte); }

// A C1 control is ESC and the byte 0x40 below it: 0x9B is ESC [, 0x9C is
// ESC \ (ST).
constexpr std::uint8_t kC1Last = 0x9F;
constexpr std::uint8_t kC1StringTerminator = 0x9C;
constexpr std::uint8_t sevenBitFormOf(std::uint8_t c1) { return static_cast<std::uint8_t>(c1 - 0x40); }

// The marks around a paste: ESC [ 200 ~ before it, ESC [ 201 ~ after.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";


// The numeric parameters of a sequence: up to two, digits and ';' only.
struct Parameters {
  int count = 0;
  int values[2] = {0, 0};
  bool present[2] = {false, false};
};

constexpr int kLargestParameter = 9999;

std::optional<Parameters> parseParameters(std::span<const std::uint8_t> bytes) {
  Parameters parameters;
  if (bytes.empty()) return parameters;
  parameters.count = 1;
  for (const std::uint8_t byte : bytes) {
    if (byte == ';') {
      if (parameters.count == 2) return std::nullopt;
      ++parameters.count;
    } else if (byte >= '0' && byte <= '9') {
      int& value = parameters.values[parameters.count - 1];
      value = value * 10 + (byte - '0');
      if (value > kLargestParameter) return std::nullopt;
      parameters.present[parameters.count - 1] = true;
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// Modifier bits from a parameter: absent is none, 1 is none, 0 is invalid.
std::optional<unsigned> modifiersFrom(int value, bool present) {
  if (!present) return 0u;
  if (value < 1 || value > 256) return std::nullopt;
  return static_cast<unsigned>(value - 1);
}

std::optional<KeyPress> numberedKey(const Parameters& parameters, std::uint8_t final, unsigned held) {
  const NumberedSuffix* suffix = nullptr;
  for (const NumberedSuffix& s : kNumberedSuffixes) {
    if (s.final == final) suffix = &s;
  }
  if (suffix == nullptr || parameters.count == 0) return std::nullopt;
  const std::optional<unsigned> modifiers = modifiersFrom(parameters.values[1], parameters.present[1]);
  if (!modifiers) return std::nullopt;
  for (const NumberedKey& k : kNumberedKeys) {
    if (k.number == parameters.values[0] && parameters.present[0]) {
      return KeyPress{0, k.key->with(*modifiers | suffix->modifiers | k.modifiers | held)};
    }
  }
  return std::nullopt;
}

std::optional<KeyPress> letterKey(std::uint8_t introducer, const Parameters& parameters, std::uint8_t final,
                                  unsigned held) {
  // The modifier comes alone (ESC O 5 P) or after a first parameter of 1.
  std::optional<unsigned> modifiers;
  if (parameters.count < 2) {
    modifiers = modifiersFrom(parameters.values[0], parameters.present[0]);
  } else if (!parameters.present[0] || parameters.values[0] == 1) {
    modifiers = modifiersFrom(parameters.values[1], parameters.present[1]);
  }
  if (!modifiers) return std::nullopt;
  for (const LetterKey& k : kLetterKeys) {
    if (k.introducer == introducer && k.final == final) {
      return KeyPress{0, k.key->with(*modifiers | k.modifiers | held)};
    }
  }
  return std::nullopt;
}

// The key of a whole sequence: ESC, the introducer, the body, the final byte;
// `held` the modifiers known besides its own.
std::optional<KeyPress> sequenceKey(std::span<const std::uint8_t> sequence, unsigned held) {
  const std::uint8_t introducer = sequence[1];
  const std::uint8_t final = sequence.back();
  const auto body = sequence.subspan(2, sequence.size() - 3);
  if (introducer == kCsi && body.size() == 1 && body[0] == '[') {
    if (final < 'A' || final > 'E') return std::nullopt;
    return KeyPress{0, kLinuxConsoleKeys[final - 'A']->with(held)};
  }
  const std::optional<Parameters> parameters = parseParameters(body);
  if (!parameters) return std::nullopt;
  if (introducer == kSs3 && final == kKeypadEnter) return keys::kEnterKey;
  if (introducer == kCsi) {
    if (const std::optional<KeyPress> key = numberedKey(*parameters, final, held)) return key;
  }
  return letterKey(introducer, *parameters, final, held);
}

// ---------------------------------------------------------------------------
// UTF-8.

std::uint8_t cp866Of(std::span<const std::uint8_t> character) {
  char32_t codePoint = character[0] & (0x7F >> character.size());
  for (const std::uint8_t byte : character.subspan(1)) codePoint = (codePoint << 6) | (byte & 0x3F);
  const int code = cp866::fromUnicode(codePoint);
  return code < 0 ? 0 : static_cast<std::uint8_t>(code);
}

// ---------------------------------------------------------------------------
// Sets of several bytes a character.

enum class Shape { Unfinished, Whole, Broken };

constexpr bool within(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }

// Whether the bytes so far make a character, may go on to one, or cannot:
// then the last byte is no part of it (or the first is no character's).
Shape shapeOf(DecoderSettings::Form form, std::span<const std::uint8_t> bytes) {
  using Form = DecoderSettings::Form;
  const std::uint8_t first = bytes[0];
  const std::uint8_t last = bytes.back();
  const std::size_t at = bytes.size() - 1;
  switch (form) {
    case Form::HighBytes: {
      const std::size_t length = first == 0x8F ? 3 : 2;
      if (at == 0) return first == 0x8E || first == 0x8F || within(first, 0xA1, 0xFE) ? Shape::Unfinished : Shape::Broken;
      if (!within(last, 0xA1, 0xFE)) return Shape::Broken;
      return bytes.size() == length ? Shape::Whole : Shape::Unfinished;
    }
    case Form::TwoBytes:
      if (at == 0) return within(first, 0x81, 0xFE) ? Shape::Unfinished : Shape::Broken;
      return within(last, 0x40, 0x7E) || within(last, 0x80, 0xFE) ? Shape::Whole : Shape::Broken;
    case Form::ShiftJis:
      // 0xA1 to 0xDF are letters of one byte, none of them the game's.
      if (at == 0) return within(first, 0x81, 0x9F) || within(first, 0xE0, 0xFC) ? Shape::Unfinished : Shape::Broken;
      return within(last, 0x40, 0x7E) || within(last, 0x80, 0xFC) ? Shape::Whole : Shape::Broken;
    case Form::Gb18030:
      switch (at) {
        case 0: return within(first, 0x81, 0xFE) ? Shape::Unfinished : Shape::Broken;
        case 1:
          if (within(last, '0', '9')) return Shape::Unfinished;
          return within(last, 0x40, 0x7E) || within(last, 0x80, 0xFE) ? Shape::Whole : Shape::Broken;
        case 2: return within(last, 0x81, 0xFE) ? Shape::Unfinished : Shape::Broken;
        default: return within(last, '0', '9') ? Shape::Whole : Shape::Broken;
      }
  }
  return Shape::Broken;
}

std::string upperAlphanumeric(std::string_view name) {
  std::string upper;
  for (const char c : name) {
    if (c >= 'a' && c <= 'z') upper += static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) upper += c;
  }
  return upper;
}

}  // namespace

DecoderSettings::Form characterFormOf(std::string_view codeset) {
  using Form = DecoderSettings::Form;
  const std::string name = upperAlphanumeric(codeset);
  if (name == "GB18030") return Form::Gb18030;
  for (const std::string_view shiftJis : {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J", "SHIFTJISX0213"}) {
    if (name == shiftJis) return Form::ShiftJis;
  }
  for (const std::string_view twoBytes : {"GBK", "CP936", "BIG5", "BIG5HKSCS", "CP950", "UHC", "CP949"}) {
    if (name == twoBytes) return Form::TwoBytes;
  }
  return Form::HighBytes;
}

void KeyDecoder::feed(std::string_view bytes, KeySink& out) {
  for (const char byte : bytes) decodeByte(static_cast<std::uint8_t>(byte), out);
}

KeyDecoder::Awaiting KeyDecoder::awaiting() const {
  // A string has begun once it has a byte of its own.
  const bool inString = length_ >= 3 && kept_[0] == kEscByte && opensString(kept_[1]);
  if (inString && stringLength_ <= kLongestAwaitedString) return Awaiting::RestOfString;
  if (length_ > 0 || lastWasCarriageReturn_) return Awaiting::RestOfKey;
  return Awaiting::Nothing;
}

void KeyDecoder::expire(KeySink& out) {
  lastWasCarriageReturn_ = false;
  giveUpKept(out);
}

void KeyDecoder::giveUpKept(KeySink& out) {
  if (length_ == 1 && kept_[0] == kEscByte) {
    out.push({keys::kEsc, 0});
  } else if (length_ == 2 && kept_[0] == kEscByte && kept_[1] == kEscByte) {
    out.push({keys::kEsc, 0});
    out.push({keys::kEsc, 0});
  } else if (length_ == 2 && kept_[0] == kEscByte && opensSequence(kept_[1])) {
    if (altSequence_) out.push({keys::kEsc, 0});
    out.push({0, kAltCodes[kept_[1]]});
  }
  drop();
}

void KeyDecoder::decodeByte(std::uint8_t byte, KeySink& out) {
  if (inMouseReport()) {
    lastWasCarriageReturn_ = false;
    keep(byte);
    if (length_ == kMouseReportLength) drop();
    return;
  }
  // CR, LF and CR LF are each one Enter: a terminal sends LF for the
  // keypad's Enter, or CR LF together for Enter in its new-line mode. An LF
  // that comes after the wait is Ctrl-J, or the keypad's Enter, pressed.
  const bool afterCarriageReturn = std::exchange(lastWasCarriageReturn_, byte == '\r');
  if (byte == '\n' && afterCarriageReturn) return;
  if (settings_.lineMode && (byte == '\r' || byte == '\n')) {
    // A line has ended: nothing more can come for what is kept.
    giveUpKept(out);
    out.push(keys::kEnterKey);
    return;
  }
  if (length_ == 0) {
    decodeFresh(byte, out);
  } else if (kept_[0] != kEscByte) {
    continueCharacter(byte, 0, out);
  } else if (length_ == 1) {
    continueEscape(byte, out);
  } else if (kept_[1] == kEscByte) {
    continueDoubleEscape(byte, out);
  } else if (kept_[1] == kCsi || kept_[1] == kSs3) {
    continueSequence(byte, out);
  } else if (opensString(kept_[1])) {
    continueString(byte, out);
  } else {
    continueCharacter(byte, 1, out);
  }
}

void KeyDecoder::decodeFresh(std::uint8_t byte, KeySink& out) {
  if (byte == kEscByte) {
    keep(byte);
  } else if (byte == '\r' || byte == '\n') {
    out.push(keys::kEnterKey);
  } else if (isErase(byte)) {
    out.push({keys::kBackspace, 0});
  } else if (byte == 0) {
    out.push({0, keys::kCtrl2});  // Ctrl-Space
  } else if (byte < 0x80) {
    out.push({byte, 0});
  } else if (settings_.highHalf) {
    out.push({(*settings_.highHalf)[byte - 0x80], 0});
  } else if (settings_.highCharacters) {
    continueHighCharacter(byte, 0, out);
  } else if (utf8::length(byte) != 0) {
    keep(byte);
  } else if (byte <= kC1Last && opensSequence(sevenBitFormOf(byte))) {
    keep(kEscByte);
    keep(sevenBitFormOf(byte));
  }
}

void KeyDecoder::continueEscape(std::uint8_t byte, KeySink& out) {
  if (byte == kEscByte && settings_.lineMode) {
    out.push({keys::kEsc, 0});  // the second Esc starts afresh
  } else if (byte == kEscByte) {
    keep(byte);  // Esc, or Alt with the key of a sequence that follows
  } else if (opensSequence(byte)) {
    keep(byte);
  } else if (byte == 0) {
    // Ctrl-Space has no Alt code: this is Esc, then the key.
    drop();
    out.push({keys::kEsc, 0});
    decodeFresh(byte, out);
  } else if (isErase(byte)) {
    // Terminals send Alt-Backspace as Esc and the erase character.
    drop();
    out.push({0, keys::kAltBackspace});
  } else if (byte < 0x80) {
    drop();
    out.push({0, kAltCodes[byte]});
  } else if (settings_.highHalf) {
    drop();
    out.push({0, altCodeOfCp866((*settings_.highHalf)[byte - 0x80])});
  } else if (settings_.highCharacters) {
    continueHighCharacter(byte, 1, out);
  } else if (utf8::length(byte) != 0) {
    keep(byte);
  } else {
    drop();
  }
}

void KeyDecoder::continueDoubleEscape(std::uint8_t byte, KeySink& out) {
  drop();
  keep(kEscByte);
  if (byte == kCsi || byte == kSs3) {
    // rxvt sends Alt with a key of a sequence as Esc and that sequence.
    keep(byte);
    altSequence_ = true;
    return;
  }
  out.push({keys::kEsc, 0});
  // Ctrl-Space has no Alt code, and no byte yields three keys: the second
  // Esc goes with the first.
  if (byte == 0) {
    drop();
    decodeFresh(byte, out);
    return;
  }
  continueEscape(byte, out);
}

void KeyDecoder::continueSequence(std::uint8_t byte, KeySink& out) {
  if (byte == kEscByte) {
    drop();
    keep(byte);
    return;
  }
  if (byte < 0x20 || byte >= 0x7F) {
    drop();
    decodeFresh(byte, out);
    return;
  }
  if (byte == kMouseReport && length_ == 2 && kept_[1] == kCsi) {
    keep(byte);  // the report's three bytes follow
    return;
  }
  const bool final = isFinalByte(byte);
  if (length_ < kept_.size()) {
    keep(byte);
  } else {
    overflowed_ = true;
  }
  if (!final) return;
  if (!overflowed_) {
    const auto sequence = std::span(kept_.data(), length_);
    const std::string_view bytes(reinterpret_cast<const char*>(sequence.data()), sequence.size());
    if (bytes == kPasteStart || bytes == kPasteEnd) {
      inPaste_ = bytes == kPasteStart;
    } else if (const std::optional<KeyPress> key = sequenceKey(sequence, altSequence_ ? kAlt : 0)) {
      out.push(*key);
    }
  }
  drop();
}

void KeyDecoder::continueString(std::uint8_t byte, KeySink& out) {
  if (escapeInString_) {
    escapeInString_ = false;
    if (byte == kStringTerminator) {
      drop();
      return;
    }
    // Not the end of the string but the start of another sequence.
    drop();
    keep(kEscByte);
    decodeByte(byte, out);
    return;
  }
  // In UTF-8, 0x9C ends a string (ST) unless it continues a character.
  const bool utf8 = !settings_.highHalf && !settings_.highCharacters;
  const bool continuation = (byte & 0xC0) == 0x80 && stringCharacterLeft_ > 0;
  const std::size_t lead = utf8 ? utf8::length(byte) : 0;
  stringCharacterLeft_ = continuation ? stringCharacterLeft_ - 1 : (lead > 1 ? lead - 1 : 0);
  if (byte == kBell || byte == kCancel || byte == kSubstitute) {
    drop();
  } else if (byte == kEscByte) {
    escapeInString_ = true;
  } else if (utf8 && byte == kC1StringTerminator && !continuation) {
    drop();
  } else {
    // Inside a string every other byte is the string's, a control byte too:
    // none of it is typed.
    if (length_ == 2) keep(byte);  // one byte of it is enough to know it is no lone ESC ]
    if (stringLength_ <= kLongestAwaitedString) ++stringLength_;
  }
}

bool KeyDecoder::isFinalByte(std::uint8_t byte) const {
  if (kept_[1] == kCsi && length_ == 2 && byte == '[') return false;  // the Linux console's ESC [ [
  if (byte == '$') {
    // rxvt ends ESC [ n $ with it; elsewhere it is an intermediate byte.
    if (kept_[1] != kCsi || length_ < 3 || overflowed_) return false;
    for (std::size_t i = 2; i < length_; ++i) {
      if (kept_[i] < '0' || kept_[i] > '9') return false;
    }
    return true;
  }
  return byte >= 0x40 && byte <= 0x7E;
}

void KeyDecoder::continueCharacter(std::uint8_t byte, std::size_t lead, KeySink& out) {
  if (settings_.highCharacters) {
    continueHighCharacter(byte, lead, out);
    return;
  }
  const bool continuation = (byte & 0xC0) == 0x80;
  const bool fits = length_ == lead + 1 ? utf8::isValidSecondByte(kept_[lead], byte) : continuation;
  if (!fits) {
    // A continuation byte is part of the broken character (no C1 control);
    // any other starts afresh.
    drop();
    if (!continuation) decodeFresh(byte, out);
    return;
  }
  keep(byte);
  const auto character = std::span(kept_.data() + lead, length_ - lead);
  if (character.size() < utf8::length(character[0])) return;
  const std::uint8_t code = cp866Of(character);
  drop();
  out.push(lead == 0 ? KeyPress{code, 0} : KeyPress{0, altCodeOfCp866(code)});
}

void KeyDecoder::continueHighCharacter(std::uint8_t byte, std::size_t lead, KeySink& out) {
  keep(byte);
  const auto character = std::span(kept_.data() + lead, length_ - lead);
  const Shape shape = shapeOf(settings_.form, character);
  if (shape == Shape::Unfinished) return;
  if (shape == Shape::Broken) {
    // Drop what came, and let a byte that broke it off start afresh.
    const bool brokenOff = character.size() > 1;
    drop();
    if (brokenOff) decodeFresh(byte, out);
    return;
  }
  // A whole character: the game's, or dropped whole.
  for (std::size_t i = 0; i < settings_.highCharacters->size(); ++i) {
    const DecoderSettings::Character& known = (*settings_.highCharacters)[i];
    if (known.length == character.size() && std::equal(character.begin(), character.end(), known.bytes.begin())) {
      const auto code = static_cast<std::uint8_t>(0x80 + i);
      drop();
      out.push(lead == 0 ? KeyPress{code, 0} : KeyPress{0, altCodeOfCp866(code)});
      return;
    }
  }
  drop();
}

bool KeyDecoder::isErase(std::uint8_t byte) const {
  // An erase character of 0 (or 0xFF on some systems) means the terminal has
  // none; a printable one or Esc would cost a key, so only control bytes count.
  const std::uint8_t erase = settings_.eraseChar;
  const bool usable = erase != 0 && erase < 0x20 && erase != kEscByte;
  return byte == kDeleteByte || (usable && byte == erase);
}

bool KeyDecoder::inMouseReport() const {
  return length_ >= 3 && kept_[0] == kEscByte && kept_[1] == kCsi && kept_[2] == kMouseReport;
}

void KeyDecoder::keep(std::uint8_t byte) { kept_[length_++] = byte; }

void KeyDecoder::drop() {
  length_ = 0;
  overflowed_ = false;
  escapeInString_ = false;
  stringLength_ = 0;
  stringCharacterLeft_ = 0;
  altSequence_ = false;
}

}  // namespace hostage
