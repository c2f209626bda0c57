// What the key decoder knows of keyboards and terminals, as tables: the
// scan code Alt gives each character key, and the sequences terminals send
// for the keys that have no character. The state machine that reads them
// is key_decoder.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/key.hpp"

namespace hostage::key_tables {

// The introducers of the sequences the tables name: ESC [ and ESC O.
inline constexpr std::uint8_t kCsi = '[';
inline constexpr std::uint8_t kSs3 = 'O';

// ---------------------------------------------------------------------------
// Alt with a character key: the PC scan code the key gives with Alt held.

// The PC keyboard's character keys row by row, unshifted and shifted, with
// the Alt code of the row's first key (the digit row has codes of its own).
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstAltCode;
};

inline constexpr KeyRow kKeyRows[] = {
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

inline constexpr std::array<std::uint8_t, 128> kAltCodes = makeAltCodes();

// The Latin key that carries each Cyrillic letter from А to Я on the Russian
// layout, so Alt with a Cyrillic letter is Alt with that key.
inline constexpr std::string_view kRussianLayout = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";

inline std::uint8_t altCodeOfCp866(std::uint8_t code) {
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
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kCtrl = 4;
// Meta, Super and Hyper: held with a key they act as Alt does. The bits
// above them are Caps Lock and Num Lock, which change nothing here.
inline constexpr unsigned kAltLike = kAlt | 8 | 16 | 32;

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
inline constexpr KeyCodes functionKey(std::uint8_t n) {
  return {static_cast<std::uint8_t>(keys::kF1 + n), static_cast<std::uint8_t>(keys::kShiftF1 + n),
          static_cast<std::uint8_t>(keys::kCtrlF1 + n), static_cast<std::uint8_t>(keys::kAltF1 + n)};
}

inline constexpr KeyCodes kUpKey{keys::kUp, keys::kUp, keys::kCtrlUp, keys::kAltUp};
inline constexpr KeyCodes kDownKey{keys::kDown, keys::kDown, keys::kCtrlDown, keys::kAltDown};
inline constexpr KeyCodes kRightKey{keys::kRight, keys::kRight, keys::kCtrlRight, keys::kAltRight};
inline constexpr KeyCodes kLeftKey{keys::kLeft, keys::kLeft, keys::kCtrlLeft, keys::kAltLeft};
inline constexpr KeyCodes kHomeKey{keys::kHome, keys::kHome, keys::kCtrlHome, keys::kAltHome};
inline constexpr KeyCodes kEndKey{keys::kEnd, keys::kEnd, keys::kCtrlEnd, keys::kAltEnd};
inline constexpr KeyCodes kPageUpKey{keys::kPageUp, keys::kPageUp, keys::kCtrlPageUp, keys::kAltPageUp};
inline constexpr KeyCodes kPageDownKey{keys::kPageDown, keys::kPageDown, keys::kCtrlPageDown, keys::kAltPageDown};
inline constexpr KeyCodes kInsertKey{keys::kInsert, keys::kInsert, keys::kCtrlInsert, keys::kAltInsert};
inline constexpr KeyCodes kDeleteKey{keys::kDelete, keys::kDelete, keys::kCtrlDelete, keys::kAltDelete};
// The sequence of Shift-Tab has the Shift in it.
inline constexpr KeyCodes kBackTabKey{keys::kShiftTab, keys::kShiftTab, keys::kCtrlTab, keys::kAltTab};
inline constexpr KeyCodes kF1Key = functionKey(0);
inline constexpr KeyCodes kF2Key = functionKey(1);
inline constexpr KeyCodes kF3Key = functionKey(2);
inline constexpr KeyCodes kF4Key = functionKey(3);
inline constexpr KeyCodes kF5Key = functionKey(4);
inline constexpr KeyCodes kF6Key = functionKey(5);
inline constexpr KeyCodes kF7Key = functionKey(6);
inline constexpr KeyCodes kF8Key = functionKey(7);
inline constexpr KeyCodes kF9Key = functionKey(8);
inline constexpr KeyCodes kF10Key = functionKey(9);
inline constexpr KeyCodes kF11Key{keys::kF11, keys::kShiftF11, keys::kCtrlF11, keys::kAltF11};
inline constexpr KeyCodes kF12Key{keys::kF12, keys::kShiftF12, keys::kCtrlF12, keys::kAltF12};

// ESC [ n ~ and rxvt's ESC [ n $ / ^ / @. rxvt and the Linux console send
// Shift-F3 to Shift-F10 as the numbers after F12 (Shift-F1 and Shift-F2 come
// as F11 and F12 and cannot be told from them).
struct NumberedKey {
  int number;
  const KeyCodes* key;
  unsigned modifiers;
};

inline constexpr NumberedKey kNumberedKeys[] = {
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

inline constexpr NumberedSuffix kNumberedSuffixes[] = {
    {'~', 0}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift}};

// Sequences named by their last byte: ESC [ X and ESC O X, with or without a
// modifier parameter (ESC [ 1 ; 5 A, ESC O 5 P).
struct LetterKey {
  std::uint8_t introducer;
  std::uint8_t final;
  const KeyCodes* key;
  unsigned modifiers;
};

inline constexpr LetterKey kLetterKeys[] = {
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
inline constexpr const KeyCodes* kLinuxConsoleKeys[] = {&kF1Key, &kF2Key, &kF3Key, &kF4Key, &kF5Key};

}  // namespace hostage::key_tables
