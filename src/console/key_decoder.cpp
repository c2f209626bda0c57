#include "console/key_decoder.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "console/cp866.hpp"
#include "console/utf8.hpp"

namespace hostage {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kDeleteByte = 0x7F;
constexpr std::uint8_t kCsi = '[';
constexpr std::uint8_t kSs3 = 'O';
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

// ---------------------------------------------------------------------------
// Alt with a character key: the PC scan code the key gives with Alt held.

// The PC keyboard's character keys row by row, unshifted and shifted, with
// the Alt code of the row's first key (the digit row has codes of its own).
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstAltCode;
};

constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", keys::kAlt1},
    {"qwertyuiop[]", "QWERTYUIOP{}", keys::kAltQ},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", keys::kAltA},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", keys::kAltBackslash},
    {" ", " ", keys::kAltSpace},
};

consteval std::array<std::uint8_t, 128> makeAltCodes() {
  std::array<std::uint8_t, 128> codes{};
  for (const KeyRow& row : kKeyRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      const auto code = static_cast<std::uint8_t>(row.firstAltCode + i);
      codes[static_cast<std::uint8_t>(row.plain[i])] = code;
      codes[static_cast<std::uint8_t>(row.shifted[i])] = code;
    }
  }
  // A control byte is Ctrl with the key of byte + 0x40 (1 is Ctrl-A, 0 is
  // Ctrl-@), except for the keys that have a control byte of their own.
  for (std::size_t c = 0; c < 0x20; ++c) codes[c] = codes[c + 0x40];
  codes[0x08] = keys::kAltBackspace;
  codes[0x09] = keys::kAltTab;
  codes[0x0A] = keys::kEnterScan;  // a line feed is Enter too
  codes[0x0D] = keys::kEnterScan;
  return codes;
}

constexpr std::array<std::uint8_t, 128> kAltCodes = makeAltCodes();

// The Latin key that carries each Cyrillic letter from А to Я on the Russian
// layout, so Alt with a Cyrillic letter is Alt with that key.
constexpr std::string_view kRussianLayout = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";

std::uint8_t altCodeOfCp866(std::uint8_t code) {
  auto onKey = [](char latin) { return kAltCodes[static_cast<std::uint8_t>(latin)]; };
  if (code >= 0x80 && code <= 0x9F) return onKey(kRussianLayout[code - 0x80]);  // А to Я
  if (code >= 0xA0 && code <= 0xAF) return onKey(kRussianLayout[code - 0xA0]);  // а to п
  if (code >= 0xE0 && code <= 0xEF) return onKey(kRussianLayout[code - 0xE0 + 16]);  // р to я
  if (code == 0xF0 || code == 0xF1) return onKey('`');  // Ё, ё
  return 0;
}

// ---------------------------------------------------------------------------
// Keys without a character and the sequences terminals send for them.

// Modifier bits as terminals encode them: the parameter is 1 + these bits.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;
// Meta, Super and Hyper: held with a key they act as Alt does. The bits
// above them are Caps Lock and Num Lock, which change nothing here.
constexpr unsigned kAltLike = kAlt | 8 | 16 | 32;

struct KeyCodes {
  std::uint8_t plain;
  std::uint8_t shifted;
  std::uint8_t ctrl;
  std::uint8_t alt;

  // Shift leaves the cursor keys alone; Ctrl wins over Alt, and Alt over Shift.
  std::uint8_t with(unsigned modifiers) const {
    if ((modifiers & kCtrl) != 0) return ctrl;
    if ((modifiers & kAltLike) != 0) return alt;
    if ((modifiers & kShift) != 0) return shifted;
    return plain;
  }
};

// F1 to F10 from their number, 0 to 9: each kind of code runs on in a row.
constexpr KeyCodes functionKey(std::uint8_t n) {
  return {static_cast<std::uint8_t>(keys::kF1 + n), static_cast<std::uint8_t>(keys::kShiftF1 + n),
          static_cast<std::uint8_t>(keys::kCtrlF1 + n), static_cast<std::uint8_t>(keys::kAltF1 + n)};
}

constexpr KeyCodes kUpKey{keys::kUp, keys::kUp, keys::kCtrlUp, keys::kAltUp};
constexpr KeyCodes kDownKey{keys::kDown, keys::kDown, keys::kCtrlDown, keys::kAltDown};
constexpr KeyCodes kRightKey{keys::kRight, keys::kRight, keys::kCtrlRight, keys::kAltRight};
constexpr KeyCodes kLeftKey{keys::kLeft, keys::kLeft, keys::kCtrlLeft, keys::kAltLeft};
constexpr KeyCodes kHomeKey{keys::kHome, keys::kHome, keys::kCtrlHome, keys::kAltHome};
constexpr KeyCodes kEndKey{keys::kEnd, keys::kEnd, keys::kCtrlEnd, keys::kAltEnd};
constexpr KeyCodes kPageUpKey{keys::kPageUp, keys::kPageUp, keys::kCtrlPageUp, keys::kAltPageUp};
constexpr KeyCodes kPageDownKey{keys::kPageDown, keys::kPageDown, keys::kCtrlPageDown, keys::kAltPageDown};
constexpr KeyCodes kInsertKey{keys::kInsert, keys::kInsert, keys::kCtrlInsert, keys::kAltInsert};
constexpr KeyCodes kDeleteKey{keys::kDelete, keys::kDelete, keys::kCtrlDelete, keys::kAltDelete};
// The sequence of Shift-Tab has the Shift in it.
constexpr KeyCodes kBackTabKey{keys::kShiftTab, keys::kShiftTab, keys::kCtrlTab, keys::kAltTab};
constexpr KeyCodes kF1Key = functionKey(0);
constexpr KeyCodes kF2Key = functionKey(1);
constexpr KeyCodes kF3Key = functionKey(2);
constexpr KeyCodes kF4Key = functionKey(3);
constexpr KeyCodes kF5Key = functionKey(4);
constexpr KeyCodes kF6Key = functionKey(5);
constexpr KeyCodes kF7Key = functionKey(6);
constexpr KeyCodes kF8Key = functionKey(7);
constexpr KeyCodes kF9Key = functionKey(8);
constexpr KeyCodes kF10Key = functionKey(9);
constexpr KeyCodes kF11Key{keys::kF11, keys::kShiftF11, keys::kCtrlF11, keys::kAltF11};
constexpr KeyCodes kF12Key{keys::kF12, keys::kShiftF12, keys::kCtrlF12, keys::kAltF12};

// ESC [ n ~ and rxvt's ESC [ n $ / ^ / @. rxvt and the Linux console send
// Shift-F3 to Shift-F10 as the numbers after F12 (Shift-F1 and Shift-F2 come
// as F11 and F12 and cannot be told from them).
struct NumberedKey {
  int number;
  const KeyCodes* key;
  unsigned modifiers;
};

constexpr NumberedKey kNumberedKeys[] = {
    {1, &kHomeKey, 0},       {2, &kInsertKey, 0},     {3, &kDeleteKey, 0},     {4, &kEndKey, 0},
    {5, &kPageUpKey, 0},     {6, &kPageDownKey, 0},   {7, &kHomeKey, 0},       {8, &kEndKey, 0},
    {11, &kF1Key, 0},        {12, &kF2Key, 0},        {13, &kF3Key, 0},        {14, &kF4Key, 0},
    {15, &kF5Key, 0},        {17, &kF6Key, 0},        {18, &kF7Key, 0},        {19, &kF8Key, 0},
    {20, &kF9Key, 0},        {21, &kF10Key, 0},       {23, &kF11Key, 0},       {24, &kF12Key, 0},
    {25, &kF3Key, kShift},   {26, &kF4Key, kShift},   {28, &kF5Key, kShift},   {29, &kF6Key, kShift},
    {31, &kF7Key, kShift},   {32, &kF8Key, kShift},   {33, &kF9Key, kShift},   {34, &kF10Key, kShift},
};

// The modifiers rxvt puts in the last byte instead of '~'.
struct NumberedSuffix {
  std::uint8_t final;
  unsigned modifiers;
};

constexpr NumberedSuffix kNumberedSuffixes[] = {
    {'~', 0}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift}};

// Sequences named by their last byte: ESC [ X and ESC O X, with or without a
// modifier parameter (ESC [ 1 ; 5 A, ESC O 5 P).
struct LetterKey {
  std::uint8_t introducer;
  std::uint8_t final;
  const KeyCodes* key;
  unsigned modifiers;
};

constexpr LetterKey kLetterKeys[] = {
    {kCsi, 'A', &kUpKey, 0},       {kCsi, 'B', &kDownKey, 0},     {kCsi, 'C', &kRightKey, 0},
    {kCsi, 'D', &kLeftKey, 0},     {kCsi, 'H', &kHomeKey, 0},     {kCsi, 'F', &kEndKey, 0},
    {kCsi, 'P', &kF1Key, 0},       {kCsi, 'Q', &kF2Key, 0},       {kCsi, 'R', &kF3Key, 0},
    {kCsi, 'S', &kF4Key, 0},       {kCsi, 'Z', &kBackTabKey, 0},
    {kSs3, 'A', &kUpKey, 0},       {kSs3, 'B', &kDownKey, 0},     {kSs3, 'C', &kRightKey, 0},
    {kSs3, 'D', &kLeftKey, 0},     {kSs3, 'H', &kHomeKey, 0},     {kSs3, 'F', &kEndKey, 0},
    {kSs3, 'P', &kF1Key, 0},       {kSs3, 'Q', &kF2Key, 0},       {kSs3, 'R', &kF3Key, 0},
    {kSs3, 'S', &kF4Key, 0},
    // rxvt: Shift with the arrows as ESC [ a..d, Ctrl as ESC O a..d.
    {kCsi, 'a', &kUpKey, kShift},  {kCsi, 'b', &kDownKey, kShift},  {kCsi, 'c', &kRightKey, kShift},
    {kCsi, 'd', &kLeftKey, kShift}, {kSs3, 'a', &kUpKey, kCtrl},    {kSs3, 'b', &kDownKey, kCtrl},
    {kSs3, 'c', &kRightKey, kCtrl}, {kSs3, 'd', &kLeftKey, kCtrl},
};

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
constexpr const KeyCodes* kLinuxConsoleKeys[] = {&kF1Key, &kF2Key, &kF3Key, &kF4Key, &kF5Key};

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
