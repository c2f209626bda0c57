// What each CP866 byte looks like in the terminal's character set: UTF-8
// normally; the locale's own set where that has every character the game's
// texts are written in.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hostage {

class Glyphs {
 public:
  // Each glyph is kept in a slot of this many bytes, so that copying one is
  // a single fixed-size move (its length says how many of them count).
  static constexpr std::size_t kSlot = 4;

  static Glyphs utf8();
  // A character set other than UTF-8, as an edge knows it: `write` gives the
  // bytes of each CP866 code (nothing where the set has none) and `read`
  // the CP866 code each byte from 0x80 up stands for (0 for none), asked
  // only of a set of one byte a character. UTF-8 where the set lacks a
  // character the texts are written in.
  static Glyphs ofSet(const std::function<std::optional<std::string>(std::uint8_t)>& write,
                      const std::function<std::uint8_t(std::uint8_t)>& read);

  std::string_view of(std::uint8_t cp866) const {
    return {bytes_[cp866].data(), length_[cp866]};
  }
  void append(std::string& out, std::uint8_t cp866) const { out.append(of(cp866)); }
  // Copies the whole slot to `to`, which must have kSlot bytes of room;
  // returns how many of them are the glyph.
  std::size_t copySlot(std::uint8_t cp866, char* to) const {
    std::memcpy(to, bytes_[cp866].data(), kSlot);
    return length_[cp866];
  }

  // The characters a set must have to show the game, and the only ones its
  // texts are written in: printable ASCII and the Russian alphabet.
  static constexpr bool isRequired(std::uint8_t cp866) {
    return (cp866 >= 0x20 && cp866 < 0x7F) || (cp866 >= 0x80 && cp866 <= 0xAF) || (cp866 >= 0xE0 && cp866 <= 0xF1);
  }

  // Whether the set has the character, or shows a stand-in for it.
  bool shows(std::uint8_t cp866) const { return shown_[cp866]; }

  // For a single-byte character set: the CP866 code of each input byte from
  // 0x80 up (0 where CP866 has none). Nothing for UTF-8.
  const std::optional<std::array<std::uint8_t, 128>>& inputHighHalf() const { return inputHighHalf_; }
  // For a set of several bytes a character other than UTF-8: a typed
  // character comes as the bytes of its glyph.
  bool inputByGlyphs() const { return inputByGlyphs_; }

 private:
  // Control codes never reach the terminal as themselves: no text holds one,
  // and the editor stores only 32 to 126. Should one slip into a cell, it
  // shows as a question mark rather than acting on the terminal.
  static constexpr char kStandIn = '?';
  static constexpr bool isControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

  std::array<std::array<char, kSlot>, 256> bytes_{};
  std::array<std::uint8_t, 256> length_{};
  std::array<bool, 256> shown_{};
  std::optional<std::array<std::uint8_t, 128>> inputHighHalf_;
  bool inputByGlyphs_ = false;
};

}  // namespace hostage
