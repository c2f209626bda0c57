// The console's code page: CP866 (DOS Cyrillic), one byte per character.
//
// The game keeps its texts as readable UTF-8 literals and turns them into
// CP866 bytes at compile time with the _cp866 suffix; a character that CP866
// cannot hold stops the build instead of printing a wrong byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hostage::cp866 {

// Unicode code points of the bytes 0x80 to 0xFF.
inline constexpr std::array<char32_t, 128> kHighHalf = {
    // 0x80: А to П
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    // 0x90: Р to Я
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а to п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р to я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

constexpr char32_t toUnicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80];
}

// The CP866 byte of a code point, or -1 when the code page has none.
constexpr int fromUnicode(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == codePoint) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Writes the UTF-8 form of a code point (at most 4 bytes) to `out`; returns
// its length.
constexpr std::size_t encodeUtf8(char32_t codePoint, char* out) {
  if (codePoint < 0x80) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  const std::size_t length = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out[0] = static_cast<char>(kLeads[length] | (codePoint >> (6 * (length - 1))));
  for (std::size_t i = 1; i < length; ++i) {
    out[i] = static_cast<char>(0x80 | ((codePoint >> (6 * (length - 1 - i))) & 0x3F));
  }
  return length;
}

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

namespace detail {

struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

// Reached from the consteval encode() below, a throw here is a compile
// error: that is the point.
constexpr Decoded decodeUtf8(const char* text, std::size_t available) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || length > available) throw "malformed UTF-8 in a game text";
  char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) throw "malformed UTF-8 in a game text";
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return {codePoint, length};
}

template <Utf8Literal S>
consteval std::size_t encodedLength() {
  constexpr std::size_t size = sizeof(S.bytes) - 1;  // without the terminating zero
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; i += decodeUtf8(S.bytes + i, size - i).length) ++count;
  return count;
}

template <Utf8Literal S>
consteval std::array<char, encodedLength<S>()> encode() {
  constexpr std::size_t size = sizeof(S.bytes) - 1;
  std::array<char, encodedLength<S>()> out{};
  std::size_t written = 0;
  for (std::size_t i = 0; i < size;) {
    const Decoded decoded = decodeUtf8(S.bytes + i, size - i);
    const int byte = fromUnicode(decoded.codePoint);
    if (byte < 0) throw "a game text holds a character that CP866 has no code for";
    if (byte < 0x20 || byte == 0x7F) throw "a game text holds a control character";
    out[written++] = static_cast<char>(byte);
    i += decoded.length;
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = encode<S>();

}  // namespace detail

namespace literals {

// "Вы взяли ключ"_cp866 is the CP866 form of the text, in static storage.
template <Utf8Literal S>
consteval std::string_view operator""_cp866() {
  return {detail::kEncoded<S>.data(), detail::kEncoded<S>.size()};
}

}  // namespace literals

}  // namespace hostage::cp866
