// Turns the bytes a terminal (or a pipe) sends into key presses.
//
// The decoder knows nothing of time: bytes go in with feed(), and the caller
// says with expire() that the short wait for the rest of a sequence has
// passed. So a lone Esc is told from the start of an escape sequence without
// the decoder ever sleeping, and its tests need no clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key.hpp"

namespace hostage {

struct DecoderSettings {
  // The terminal's erase character; it is delivered as Backspace (8).
  std::uint8_t eraseChar = 127;
  // The keys come a line at a time (a pipe, a file, a terminal in its own
  // line mode): a line end cuts off whatever sequence is kept, so Esc before
  // it is Esc, not Alt with Enter.
  bool lineMode = false;
  // Input in a single-byte character set: the CP866 code of each byte from
  // 0x80 to 0xFF (0 where CP866 has none).
  std::optional<std::array<std::uint8_t, 128>> highHalf;
  // Input in a set of several bytes a character other than UTF-8: the bytes
  // the terminal sends for each CP866 character from 0x80 up (none where the
  // set lacks it). Any other character of the set is dropped whole.
  struct Character {
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t length = 0;
  };
  std::optional<std::array<Character, 128>> highCharacters;
  // How a character of that set is built, so that one the game does not know
  // is dropped whole, even where its later bytes are ASCII.
  enum class Form {
    HighBytes,  // every byte at 0xA1 and up, or after 0x8E or 0x8F (the EUC sets)
    TwoBytes,   // a lead from 0x81 and a byte from 0x40 (Big5, GBK, UHC)
    ShiftJis,   // as TwoBytes, but 0xA1 to 0xDF stand alone
    Gb18030,    // as TwoBytes, or four bytes: lead, digit, lead, digit
  };
  Form form = Form::HighBytes;
  // Without either, the input is UTF-8: there a byte from 0x80 to 0x9F is
  // never text, and CSI (0x9B), OSC (0x9D), ST (0x9C) and the other C1
  // controls are read as their ESC forms are.
};

// The form of a character in the set nl_langinfo names so.
DecoderSettings::Form characterFormOf(std::string_view codeset);

class KeyDecoder {
 public:
  explicit KeyDecoder(DecoderSettings settings = {}) : settings_(settings) {}

  // Decodes the bytes; each complete key goes to `out`, in order. The bytes
  // of a sequence not yet complete are kept for the next feed(). One byte
  // never yields more than two keys.
  void feed(std::string_view bytes, KeySink& out);

  // True while bytes of an unfinished sequence (a lone Esc among them) are
  // kept.
  bool pending() const { return length_ > 0; }

  // Between the marks a terminal puts around a paste (in bracketed paste
  // mode), which are no keys: what is pasted is keys as if typed.
  bool inPaste() const { return inPaste_; }

  // What more bytes could still belong to, and so how long the caller waits
  // for them before it calls expire(): the rest of a key's sequence, or the
  // line feed of a carriage return, come at once or not at all; a string
  // (after ESC P, ESC ], ESC _, ESC ^ or ESC X) leaves no doubt that more is
  // on its way once it has a byte of its own, so it is then given longer
  // until it has grown past kLongestAwaitedString bytes. Before that byte
  // the two are Alt with a key, and wait no longer than any key.
  enum class Awaiting { Nothing, RestOfKey, RestOfString };
  Awaiting awaiting() const;
  static constexpr std::size_t kLongestAwaitedString = 256;

  // The wait has passed, or the input has ended: a lone Esc becomes the Esc
  // key, Esc with one more byte becomes an Alt key, and anything else kept is
  // dropped without a key. A line feed after it is a key of its own.
  void expire(KeySink& out);

 private:
  void decodeByte(std::uint8_t byte, KeySink& out);
  // What is kept, given up as expire() says.
  void giveUpKept(KeySink& out);
  void decodeFresh(std::uint8_t byte, KeySink& out);
  void continueEscape(std::uint8_t byte, KeySink& out);
  void continueDoubleEscape(std::uint8_t byte, KeySink& out);
  void continueSequence(std::uint8_t byte, KeySink& out);
  void continueString(std::uint8_t byte, KeySink& out);
  // `lead` is where the character starts in kept_: 1 after an Esc (Alt).
  void continueCharacter(std::uint8_t byte, std::size_t lead, KeySink& out);
  void continueHighCharacter(std::uint8_t byte, std::size_t lead, KeySink& out);
  bool isFinalByte(std::uint8_t byte) const;
  bool inMouseReport() const;
  bool isErase(std::uint8_t byte) const;
  void keep(std::uint8_t byte);
  void drop();

  DecoderSettings settings_;
  std::array<std::uint8_t, 32> kept_{};
  std::size_t length_ = 0;
  // The sequence outgrew kept_, the longest a key's sequence can be: it is
  // swallowed up to its final byte, never typed.
  bool overflowed_ = false;
  // An ESC came inside a string: the next byte tells if it ends it.
  bool escapeInString_ = false;
  // The bytes of a string so far, counted up to just past the longest one
  // waited for.
  std::size_t stringLength_ = 0;
  // In a UTF-8 string: the continuation bytes the character in it still
  // has, which cannot be an ST.
  std::size_t stringCharacterLeft_ = 0;
  // The sequence kept came after an Esc of its own: Alt with its key.
  bool altSequence_ = false;
  bool inPaste_ = false;
  bool lastWasCarriageReturn_ = false;
};

}  // namespace hostage
