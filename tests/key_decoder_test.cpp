/*
 * Feeds byte strings, as terminals send them, to a KeyDecoder and compares the keys it pushes with
 * tables of expected KeyPress values. The tables of cases hold bytes and keys; run() plays the
 * reads into a decoder through a collecting sink, and the tests then ask that same decoder what it
 * still keeps. Much of the checking is that a result doesn't depend on how the bytes are cut into
 * reads, so tables are played whole, byte by byte and as one long stream. Time is part of the
 * input: an empty read makes run() call expire(), which settles whether a kept Esc was a key or
 * the start of a sequence. Later tests repeat this with other DecoderSettings: an erase character,
 * line mode, single-byte tables and sets of several bytes a character.
 */
#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace hostage {
namespace {

using namespace std::string_literals;

// A key that has a character: the code goes in the first field and the scan code stays 0, so
// ch(0x86) is the expected key for Ж.
constexpr KeyPress ch(std::uint8_t c) { return {c, 0}; }
// A key known by its scan code alone, with 0 as its character. F1 is {0, 59}, which keeps it apart
// from ch(59), the semicolon.
constexpr KeyPress noChar(std::uint8_t scanCode) { return {0, scanCode}; }
constexpr KeyPress kEsc{keys::kEsc, 0};
// Taken as it stands from the header, so the tests don't spell out its fields. Alt-Enter is a
// different key here: noChar(28).
constexpr KeyPress kEnter = keys::kEnterKey;
constexpr KeyPress kBackspace{keys::kBackspace, 0};
// Both fields are 0, yet it is still a key that gets pushed. The tables use it to tell a valid
// character without a CP866 code, such as €, from broken input, which pushes nothing at all.
constexpr KeyPress kNoCp866{0, 0};

// Keeps what the decoder pushes in order of arrival, so comparing the vectors checks the order and
// the number of keys as well as their values.
struct KeyCollector final : KeySink {
  std::vector<KeyPress> keys;
  void push(KeyPress key) override { keys.push_back(key); }
};

// Feeds the reads in turn; an empty one stands for the wait passing.
std::vector<KeyPress> run(KeyDecoder& decoder, const std::vector<std::string>& reads) {
  // One sink gathers the keys of all reads, so a test sees what came out but not which read
  // brought it. The decoder belongs to the caller, who can ask it for pending(), awaiting() or
  // inPaste() once this returns.
  KeyCollector out;
  for (const std::string& read : reads) {
    if (read.empty()) {
      decoder.expire(out);
    } else {
      decoder.feed(read, out);
    }
  }
  return out.keys;
}

std::vector<std::string> oneByteEach(const std::string& bytes) {
  std::vector<std::string> reads;
  // Builds a string of length 1 even for a NUL byte. For "\0"s the read is therefore not empty,
  // and run() feeds it rather than taking it for the wait.
  for (const char c : bytes) reads.emplace_back(1, c);
  return reads;
}

// One input without any wait in it. The same row serves for a whole read, for single bytes and as
// a piece of a longer stream, so it must give its keys without help from expire().
struct SequenceCase {
  const char* name;
  // Literals are split as in "\x1b" "a" because a hex escape takes all the hex digits that follow
  // it: "\x1ba" would be read as one escape. A row with a NUL inside needs the s suffix, since a
  // conversion from a plain char pointer would stop at the NUL.
  std::string bytes;
  // F1 to F10 have scan codes 59 to 68. Shift adds 25, Ctrl 35 and Alt 45: Shift-F5 is 63 + 25 =
  // 88, Ctrl-F10 is 68 + 35 = 103 and Alt-F1 is 59 + 45 = 104. F11 and F12 have named constants
  // instead.
  std::vector<KeyPress> keys;
};

// Each case is complete: nothing is kept after it.
std::vector<SequenceCase> keyCases() {
  // The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. In "\x1b[1;6D"
  // the 6 is 1 + 1 + 4, Ctrl with Shift, which gives kCtrlLeft. With 7, Ctrl and Alt are both set
  // and Ctrl wins; 9 is Meta, which counts as Alt. When adding a row, mind its neighbours: the
  // rows are also joined into one stream, where a row ending in CR followed by one starting with
  // LF would lose an Enter.
  return {
      // Characters and control keys.
      {"letter", "a", {ch('a')}},
      {"tilde", "~", {ch('~')}},
      {"space", " ", {ch(' ')}},
      {"Ctrl-C", "\x03", {ch(3)}},
      {"Ctrl-Z", "\x1a", {ch(26)}},
      {"Ctrl-backslash", "\x1c", {ch(28)}},
      {"Tab", "\t", {ch(9)}},
      {"Enter", "\r", {kEnter}},
      {"Ctrl-H", "\x08", {ch(8)}},
      {"line feed, the keypad's Enter", "\n", {kEnter}},
      {"CR LF, Enter in a terminal's new-line mode", "\r\n", {kEnter}},
      {"CR CR LF", "\r\r\n", {kEnter, kEnter}},
      {"LF LF", "\n\n", {kEnter, kEnter}},
      {"LF CR", "\n\r", {kEnter, kEnter}},
      {"keypad Enter, application mode", "\x1bOM", {kEnter}},
      {"Shift with keypad Enter", "\x1bO2M", {kEnter}},
      {"Ctrl-Space", "\0"s, {noChar(keys::kCtrl2)}},
      {"Delete byte is Backspace", "\x7f", {kBackspace}},

      // Cursor keys: xterm and VTE in normal and application mode, tmux, screen.
      {"Up", "\x1b[A", {noChar(keys::kUp)}},
      {"Down", "\x1b[B", {noChar(keys::kDown)}},
      {"Right", "\x1b[C", {noChar(keys::kRight)}},
      {"Left", "\x1b[D", {noChar(keys::kLeft)}},
      {"Home", "\x1b[H", {noChar(keys::kHome)}},
      {"End", "\x1b[F", {noChar(keys::kEnd)}},
      {"Up, application mode", "\x1bOA", {noChar(keys::kUp)}},
      {"Down, application mode", "\x1bOB", {noChar(keys::kDown)}},
      {"Right, application mode", "\x1bOC", {noChar(keys::kRight)}},
      {"Left, application mode", "\x1bOD", {noChar(keys::kLeft)}},
      {"Home, application mode", "\x1bOH", {noChar(keys::kHome)}},
      {"End, application mode", "\x1bOF", {noChar(keys::kEnd)}},
      {"Home as 1~", "\x1b[1~", {noChar(keys::kHome)}},
      {"Insert", "\x1b[2~", {noChar(keys::kInsert)}},
      {"Delete", "\x1b[3~", {noChar(keys::kDelete)}},
      {"End as 4~", "\x1b[4~", {noChar(keys::kEnd)}},
      {"Page Up", "\x1b[5~", {noChar(keys::kPageUp)}},
      {"Page Down", "\x1b[6~", {noChar(keys::kPageDown)}},
      {"Home, rxvt", "\x1b[7~", {noChar(keys::kHome)}},
      {"End, rxvt", "\x1b[8~", {noChar(keys::kEnd)}},
      {"Shift-Tab", "\x1b[Z", {noChar(keys::kShiftTab)}},

      // Function keys.
      {"F1, SS3", "\x1bOP", {noChar(59)}},
      {"F2, SS3", "\x1bOQ", {noChar(60)}},
      {"F3, SS3", "\x1bOR", {noChar(61)}},
      {"F4, SS3", "\x1bOS", {noChar(62)}},
      {"F1, rxvt", "\x1b[11~", {noChar(59)}},
      {"F2, rxvt", "\x1b[12~", {noChar(60)}},
      {"F3, rxvt", "\x1b[13~", {noChar(61)}},
      {"F4, rxvt", "\x1b[14~", {noChar(62)}},
      {"F5", "\x1b[15~", {noChar(63)}},
      {"F6", "\x1b[17~", {noChar(64)}},
      {"F7", "\x1b[18~", {noChar(65)}},
      {"F8", "\x1b[19~", {noChar(66)}},
      {"F9", "\x1b[20~", {noChar(67)}},
      {"F10", "\x1b[21~", {noChar(68)}},
      {"F11", "\x1b[23~", {noChar(keys::kF11)}},
      {"F12", "\x1b[24~", {noChar(keys::kF12)}},
      {"F1, Linux console", "\x1b[[A", {noChar(59)}},
      {"F2, Linux console", "\x1b[[B", {noChar(60)}},
      {"F3, Linux console", "\x1b[[C", {noChar(61)}},
      {"F4, Linux console", "\x1b[[D", {noChar(62)}},
      {"F5, Linux console", "\x1b[[E", {noChar(63)}},

      // Modifier parameters. Shift leaves Left as it is; nothing else may.
      {"Shift-Left", "\x1b[1;2D", {noChar(keys::kLeft)}},
      {"Ctrl-Left", "\x1b[1;5D", {noChar(keys::kCtrlLeft)}},
      {"Alt-Left", "\x1b[1;3D", {noChar(keys::kAltLeft)}},
      {"Ctrl-Shift-Left", "\x1b[1;6D", {noChar(keys::kCtrlLeft)}},
      {"Ctrl-Alt-Left", "\x1b[1;7D", {noChar(keys::kCtrlLeft)}},
      {"Meta-Left", "\x1b[1;9D", {noChar(keys::kAltLeft)}},
      {"modifier 1 is none", "\x1b[1;1A", {noChar(keys::kUp)}},
      {"Ctrl-Right", "\x1b[1;5C", {noChar(keys::kCtrlRight)}},
      {"Ctrl-Up", "\x1b[1;5A", {noChar(keys::kCtrlUp)}},
      {"Ctrl-Down", "\x1b[1;5B", {noChar(keys::kCtrlDown)}},
      {"Alt-Up", "\x1b[1;3A", {noChar(keys::kAltUp)}},
      {"Alt-Down", "\x1b[1;3B", {noChar(keys::kAltDown)}},
      {"Alt-Right", "\x1b[1;3C", {noChar(keys::kAltRight)}},
      {"Ctrl-Home", "\x1b[1;5H", {noChar(keys::kCtrlHome)}},
      {"Ctrl-End", "\x1b[1;5F", {noChar(keys::kCtrlEnd)}},
      {"Ctrl-Page Up", "\x1b[5;5~", {noChar(keys::kCtrlPageUp)}},
      {"Ctrl-Page Down", "\x1b[6;5~", {noChar(keys::kCtrlPageDown)}},
      {"Shift-Delete", "\x1b[3;2~", {noChar(keys::kDelete)}},
      {"Ctrl-Delete", "\x1b[3;5~", {noChar(keys::kCtrlDelete)}},
      {"Alt-Insert", "\x1b[2;3~", {noChar(keys::kAltInsert)}},
      {"Shift-F1", "\x1b[1;2P", {noChar(84)}},
      {"Ctrl-F1", "\x1b[1;5P", {noChar(94)}},
      {"Alt-F1", "\x1b[1;3P", {noChar(104)}},
      {"Ctrl-F1, modifier alone", "\x1bO5P", {noChar(94)}},
      {"Shift-F4, modifier alone", "\x1bO2S", {noChar(87)}},
      {"Shift-F5", "\x1b[15;2~", {noChar(88)}},
      {"Ctrl-F10", "\x1b[21;5~", {noChar(103)}},
      {"Alt-F10", "\x1b[21;3~", {noChar(113)}},
      {"Shift-F11", "\x1b[23;2~", {noChar(keys::kShiftF11)}},
      {"Ctrl-F11", "\x1b[23;5~", {noChar(keys::kCtrlF11)}},
      {"Alt-F11", "\x1b[23;3~", {noChar(keys::kAltF11)}},
      {"Shift-F12", "\x1b[24;2~", {noChar(keys::kShiftF12)}},
      {"Ctrl-F12", "\x1b[24;5~", {noChar(keys::kCtrlF12)}},
      {"Alt-F12", "\x1b[24;3~", {noChar(keys::kAltF12)}},

      // rxvt: modifiers in the last byte, and its own arrow forms.
      {"Shift-Delete, rxvt", "\x1b[3$", {noChar(keys::kDelete)}},
      {"Shift-Home, rxvt", "\x1b[7$", {noChar(keys::kHome)}},
      {"Ctrl-Home, rxvt", "\x1b[7^", {noChar(keys::kCtrlHome)}},
      {"Ctrl-End, rxvt", "\x1b[8^", {noChar(keys::kCtrlEnd)}},
      {"Ctrl-Page Up, rxvt", "\x1b[5^", {noChar(keys::kCtrlPageUp)}},
      {"Ctrl-Shift-Insert, rxvt", "\x1b[2@", {noChar(keys::kCtrlInsert)}},
      {"Ctrl-F1, rxvt", "\x1b[11^", {noChar(94)}},
      {"Ctrl-F12, rxvt", "\x1b[24^", {noChar(keys::kCtrlF12)}},
      {"Shift-F11, rxvt", "\x1b[23$", {noChar(keys::kShiftF11)}},
      {"Shift-F3, rxvt and Linux console", "\x1b[25~", {noChar(86)}},
      {"Shift-F10, rxvt and Linux console", "\x1b[34~", {noChar(93)}},
      {"Ctrl-Shift-F3, rxvt", "\x1b[25^", {noChar(96)}},
      {"Shift-Up, rxvt", "\x1b[a", {noChar(keys::kUp)}},
      {"Shift-Down, rxvt", "\x1b[b", {noChar(keys::kDown)}},
      {"Shift-Right, rxvt", "\x1b[c", {noChar(keys::kRight)}},
      {"Shift-Left, rxvt", "\x1b[d", {noChar(keys::kLeft)}},
      {"Ctrl-Up, rxvt", "\x1bOa", {noChar(keys::kCtrlUp)}},
      {"Ctrl-Down, rxvt", "\x1bOb", {noChar(keys::kCtrlDown)}},
      {"Ctrl-Right, rxvt", "\x1bOc", {noChar(keys::kCtrlRight)}},
      {"Ctrl-Left, rxvt", "\x1bOd", {noChar(keys::kCtrlLeft)}},

      // Alt with a key: Esc and the key's byte.
      {"Alt-x", "\x1bx", {noChar(45)}},
      {"Alt-q", "\x1bq", {noChar(16)}},
      {"Alt-p", "\x1bp", {noChar(25)}},
      {"Alt-a", "\x1b" "a", {noChar(30)}},
      {"Alt-l", "\x1bl", {noChar(38)}},
      {"Alt-z", "\x1bz", {noChar(44)}},
      {"Alt-m", "\x1bm", {noChar(50)}},
      {"Alt-1", "\x1b" "1", {noChar(120)}},
      {"Alt-9", "\x1b" "9", {noChar(128)}},
      {"Alt-0", "\x1b" "0", {noChar(129)}},
      {"Alt-minus", "\x1b-", {noChar(130)}},
      {"Alt-equals", "\x1b=", {noChar(131)}},
      {"Alt-slash", "\x1b/", {noChar(53)}},
      {"Alt-Space", "\x1b ", {noChar(57)}},
      {"Alt-Ctrl-H", "\x1b\x08", {noChar(keys::kAltBackspace)}},
      {"Alt-Enter", "\x1b\r", {noChar(28)}},
      {"Alt with the keypad's Enter", "\x1b\n", {noChar(28)}},
      {"Alt-Enter in new-line mode", "\x1b\r\n", {noChar(28)}},
      {"Alt-Tab", "\x1b\t", {noChar(keys::kAltTab)}},
      {"Alt-Ctrl-A", "\x1b\x01", {noChar(30)}},
      {"Alt with Ж is Alt with its key ;", "\x1bЖ", {noChar(39)}},
      {"Alt-й", "\x1bй", {noChar(16)}},
      {"Alt-Ё", "\x1bЁ", {noChar(41)}},
      {"Alt with a character CP866 lacks", "\x1b€", {kNoCp866}},
      // rxvt sends Alt with a key of a sequence as Esc and that sequence.
      {"Alt-Up, rxvt", "\x1b\x1b[A", {noChar(keys::kAltUp)}},
      {"Alt-Left, rxvt", "\x1b\x1b[D", {noChar(keys::kAltLeft)}},
      {"Alt-Delete, rxvt", "\x1b\x1b[3~", {noChar(keys::kAltDelete)}},
      {"Alt-F1, rxvt", "\x1b\x1bOP", {noChar(keys::kAltF1)}},
      {"Alt-F1, rxvt on the Linux console's form", "\x1b\x1b[[A", {noChar(keys::kAltF1)}},
      {"Esc, then Esc and Ctrl-Space", "\x1b\x1b\0"s, {kEsc, noChar(keys::kCtrl2)}},
      {"Esc, then Alt-x", "\x1b\x1bx", {kEsc, noChar(45)}},
      {"Alt-Backspace", "\x1b\x7f", {noChar(keys::kAltBackspace)}},
      {"Esc, then Ctrl-Space", "\x1b\0"s, {kEsc, noChar(keys::kCtrl2)}},

      // UTF-8 characters are single keys with their CP866 code.
      {"Ж", "Ж", {ch(0x86)}},
      {"ё", "ё", {ch(0xF1)}},
      {"Ё", "Ё", {ch(0xF0)}},
      {"А", "А", {ch(0x80)}},
      {"я", "я", {ch(0xEF)}},
      {"light shade", "░", {ch(0xB0)}},
      {"no-break space", "\u00a0", {ch(0xFF)}},
      {"euro sign", "€", {kNoCp866}},
      {"four-byte character", "\U0001F600", {kNoCp866}},
      {"C1 control", "\xc2\x80", {kNoCp866}},
      {"two letters", "Жё", {ch(0x86), ch(0xF1)}},
  };
}

// What follows each bad sequence shows that decoding goes on after it.
std::vector<SequenceCase> swallowedCases() {
  // A key after the bad bytes shows both kinds of mistake: bytes leaking out would add keys, and
  // swallowing too much would lose the last one. A control byte breaks off a key sequence and is
  // then decoded itself, so "\x1b[1\x7f" gives Backspace, but inside a title or another string it
  // vanishes. CAN and SUB end such a string without becoming keys. In "\xf4\x90" "1a" the byte
  // 0x90 can't follow 0xF4; were it then taken for the 8-bit DCS, it would swallow the 1 and the
  // a.
  return {
      {"unknown final byte", "\x1b[99z" "a", {ch('a')}},
      {"unknown number", "\x1b[99~" "a", {ch('a')}},
      {"number 0", "\x1b[0~" "a", {ch('a')}},
      {"unfinished, then Enter", "\x1b[1;5" "\r", {kEnter}},
      {"three parameters", "\x1b[1;5;2A" "a", {ch('a')}},
      {"modifier 0", "\x1b[1;0A" "a", {ch('a')}},
      {"first parameter not 1", "\x1b[2;5A" "a", {ch('a')}},
      {"sub-parameter", "\x1b[1;5:1A" "a", {ch('a')}},
      {"private parameter", "\x1b[?1;2c" "a", {ch('a')}},
      {"mouse report", "\x1b[<0;10;5M" "a", {ch('a')}},
      {"paste start", "\x1b[200~" "a", {ch('a')}},
      {"paste end", "\x1b[201~" "a", {ch('a')}},
      {"a paste is keys", "\x1b[200~" "ab\rc" "\x1b[201~", {ch('a'), ch('b'), kEnter, ch('c')}},
      {"intermediate byte", "\x1b[2 q" "a", {ch('a')}},
      {"parameter after an intermediate", "\x1b[ 1~" "a", {ch('a')}},
      {"dollar after two parameters", "\x1b[1;2$~" "a", {ch('a')}},
      {"huge number", "\x1b[99999999999999999999~" "a", {ch('a')}},
      {"unknown Linux console key", "\x1b[[F" "a", {ch('a')}},
      {"Linux console form with a parameter", "\x1b[[1A" "a", {ch('a')}},
      {"unknown SS3 key", "\x1bOz" "a", {ch('a')}},
      {"SS3 with tilde", "\x1bO~" "a", {ch('a')}},
      {"over-long sequence", "\x1b[" + std::string(40, '1') + "~" "a", {ch('a')}},
      {"over-long parameters", "\x1b[" + std::string(100, ';') + "A" "b", {ch('b')}},
      {"Esc starts a new sequence", "\x1b[12\x1b[A", {noChar(keys::kUp)}},
      {"control byte inside", "\x1b[1\x7f", {kBackspace}},
      {"Tab after SS3", "\x1bO\t", {ch(9)}},
      {"UTF-8 inside", "\x1b[1;Ж", {ch(0x86)}},
      {"stray continuation byte", "\x80" "a", {ch('a')}},
      {"last continuation byte", "\xbf" "a", {ch('a')}},
      {"lead 0xC0", "\xc0\x80" "a", {ch('a')}},
      {"lead 0xC1", "\xc1\xbf" "a", {ch('a')}},
      {"lead 0xF5", "\xf5\x80\x80\x80" "a", {ch('a')}},
      {"byte 0xFF", "\xff" "a", {ch('a')}},
      {"overlong three bytes", "\xe0\x80\x80" "a", {ch('a')}},
      {"overlong four bytes", "\xf0\x80\x80\x80" "a", {ch('a')}},
      {"surrogate", "\xed\xa0\x80" "a", {ch('a')}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80" "a", {ch('a')}},
      {"two-byte lead interrupted", "\xd0" "a", {ch('a')}},
      {"three-byte lead interrupted", "\xe2\x82" "a", {ch('a')}},
      {"lead interrupted by a sequence", "\xd0\x1b[A", {noChar(keys::kUp)}},
      {"lead interrupted by a lead", "\xd0\xd0\x96", {ch(0x86)}},
      {"Alt with a stray byte", "\x1b\x80" "a", {ch('a')}},
      {"Alt with a broken character", "\x1b\xd0" "a", {ch('a')}},
      {"window title ended by BEL", "\x1b]0;a title\x07" "a", {ch('a')}},
      {"window title ended by ESC \\", "\x1b]2;Ж title\x1b\\" "a", {ch('a')}},
      {"window title cut by a sequence", "\x1b]0;ti\x1b[A", {noChar(keys::kUp)}},
      {"Enter inside a window title", "\x1b]0;ti\rtle\x07" "a", {ch('a')}},
      {"control bytes inside a window title", "\x1b]2;a\tb\n\x7f\0c\x07" "a"s, {ch('a')}},
      {"control bytes inside a device control string", "\x1bPab\tcd\r\ncd\x03\x1b\\" "a", {ch('a')}},
      {"CAN cancels a device control string", "\x1bPab\x18" "cd", {ch('c'), ch('d')}},
      {"SUB cancels a window title", "\x1b]2;ab\x1a" "cd", {ch('c'), ch('d')}},
      {"CAN cancels an application program command", "\x1b_Gi\x18\r", {kEnter}},
      {"device control string", "\x1bP1$r0m\x1b\\" "a", {ch('a')}},
      {"application program command", "\x1b_Gi=1;OK\x1b\\" "a", {ch('a')}},
      {"privacy message", "\x1b^private\x07" "a", {ch('a')}},
      {"start of string", "\x1bXsome text\x1b\\" "a", {ch('a')}},
      {"device control string cut by a sequence", "\x1bPq#0;2\x1b[A", {noChar(keys::kUp)}},
      {"device control string with a long body", "\x1bP" + std::string(5000, 'q') + "\x1b\\" "a", {ch('a')}},
      {"mouse report", "\x1b[M !!" "a", {ch('a')}},
      {"mouse report of letters", "\x1b[Mabc" "d", {ch('d')}},
      {"mouse report with high and control bytes", "\x1b[M\x23\xc8\r" "a", {ch('a')}},
      {"mouse report with an Esc in it", "\x1b[M\x1b\x1b\x1b" "a", {ch('a')}},
      {"sequence of 100,000 bytes", "\x1b[" + std::string(100000, '1') + "~" "a", {ch('a')}},

      // In UTF-8 a byte from 0x80 to 0x9F is never text: a C1 control.
      {"8-bit CSI", "\x9b" "99z" "a", {ch('a')}},
      {"8-bit CSI of a key", "\x9b" "A", {noChar(keys::kUp)}},
      {"8-bit SS3 of a key", "\x8f" "P", {noChar(59)}},
      {"8-bit OSC ended by 8-bit ST", "\x9d" "0;title\x9c" "a", {ch('a')}},
      {"8-bit OSC ended by BEL", "\x9d" "0;title\x07" "a", {ch('a')}},
      {"window title ended by 8-bit ST", "\x1b]0;title\x9c" "a", {ch('a')}},
      {"the last byte of Ü in a title is no ST", "\x9d" "0;\xc3\x9c" "x\x9c" "a", {ch('a')}},
      {"8-bit DCS", "\x90" "1$r0m\x1b\\" "a", {ch('a')}},
      {"8-bit APC", "\x9f" "Gi=1;OK\x9c" "a", {ch('a')}},
      {"8-bit PM", "\x9e" "note\x9c" "a", {ch('a')}},
      {"8-bit SOS", "\x98" "text\x9c" "a", {ch('a')}},
      {"8-bit ST alone", "\x9c" "a", {ch('a')}},
      {"a continuation byte that breaks a character is no C1 control", "\xf4\x90" "1a", {ch('1'), ch('a')}},
  };
}

// Both tables go through the same checks, because a dropped sequence has to leave the decoder as
// ready for the next key as a decoded one.
TEST(KeyDecoder, DecodesEachKeyWhetherFedWholeOrByteByByte) {
  for (const std::vector<SequenceCase>& table : {keyCases(), swallowedCases()}) {
    for (const SequenceCase& c : table) {
      SCOPED_TRACE(c.name);
      // A new decoder for each case, so that a remembered CR or an open paste from the case before
      // can't change the result.
      KeyDecoder whole;
      EXPECT_EQ(run(whole, {c.bytes}), c.keys);
      // No wait has passed here, so this proves that the decoder finished the case from its bytes
      // alone.
      EXPECT_FALSE(whole.pending());
      KeyDecoder split;
      // With single bytes the decoder has to carry its state across feed() calls at each point of
      // the sequence, where a whole read may never leave the loop inside one call.
      EXPECT_EQ(run(split, oneByteEach(c.bytes)), c.keys);
      EXPECT_FALSE(split.pending());
    }
  }
}

// The cases one after another, cut into reads of every size up to 9.
void expectTheSameKeysAtEveryCut(const std::vector<std::vector<SequenceCase>>& tables,
                                 const DecoderSettings& settings = {}) {
  // Joining the cases also tests the seams: whatever state one case leaves behind meets the first
  // bytes of the next. It works only if neighbouring cases don't combine into something else.
  std::string stream;
  std::vector<KeyPress> expected;
  for (const std::vector<SequenceCase>& table : tables) {
    for (const SequenceCase& c : table) {
      stream += c.bytes;
      expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    }
  }
  // Each size moves the cuts to other places in the sequences. Size 1 splits everything, while
  // larger sizes put the end of one case and the start of the next into one read.
  for (std::size_t size = 1; size <= 9; ++size) {
    SCOPED_TRACE(size);
    std::vector<std::string> reads;
    // The last read may be shorter: 10 bytes at size 4 give reads of 4, 4 and 2. The loop stops
    // before the end of the stream, so no read is empty and none is mistaken for the wait.
    for (std::size_t at = 0; at < stream.size(); at += size) reads.push_back(stream.substr(at, size));
    KeyDecoder decoder(settings);
    EXPECT_EQ(run(decoder, reads), expected);
  }
}

TEST(KeyDecoder, KeysInAStreamDoNotDependOnHowTheReadsCutIt) {
  expectTheSameKeysAtEveryCut({keyCases(), swallowedCases()});
}

// Unlike SequenceCase, this fixes where the reads are cut and when the wait passes, for inputs
// whose meaning depends on it.
struct ReadsCase {
  const char* name;
  std::vector<std::string> reads;  // "" is the wait passing
  std::vector<KeyPress> keys;
};

TEST(KeyDecoder, WaitTellsEscAndAltKeysFromSequences) {
  // An opening with nothing after it becomes an Alt key when the wait passes: "\x1b[" gives
  // noChar(26), and an A arriving later is a plain letter. Once more of the sequence has come, as
  // in "\x1b[1;", the wait drops it without a key. A cut alone decides nothing: "\x1b" and "x" in
  // two reads are still Alt-x. The wait also parts CR from LF, so they make two Enters instead of
  // one.
  const ReadsCase cases[] = {
      {"lone Esc", {"\x1b", ""}, {kEsc}},
      {"Esc and x together are Alt-x", {"\x1bx"}, {noChar(45)}},
      {"Esc and x in two reads are still Alt-x", {"\x1b", "x"}, {noChar(45)}},
      {"Esc, the wait, x", {"\x1b", "", "x"}, {kEsc, ch('x')}},
      {"Esc Esc", {"\x1b\x1b", ""}, {kEsc, kEsc}},
      {"Esc and Enter together are Alt-Enter", {"\x1b\r"}, {noChar(28)}},
      {"Esc, the wait, Enter", {"\x1b", "", "\r"}, {kEsc, kEnter}},
      {"CR and LF in two reads are one Enter", {"\r", "\n"}, {kEnter}},
      {"CR, the wait, LF are two", {"\r", "", "\n"}, {kEnter, kEnter}},
      {"CR, the wait, CR LF", {"\r", "", "\r\n"}, {kEnter, kEnter}},
      {"Esc [ alone is Alt-[", {"\x1b[", "", "A"}, {noChar(26), ch('A')}},
      {"Esc O alone is Alt-O", {"\x1bO", ""}, {noChar(24)}},
      {"Esc ] alone is Alt-]", {"\x1b]", "", "a"}, {noChar(27), ch('a')}},
      {"Esc X alone is Alt-Shift-X", {"\x1bX", ""}, {noChar(45)}},
      {"Esc P alone is Alt-Shift-P", {"\x1bP", "", "a"}, {noChar(25), ch('a')}},
      {"Esc Esc [ alone is Esc and Alt-[", {"\x1b\x1b[", ""}, {kEsc, noChar(26)}},
      {"Esc Esc, the wait, [D", {"\x1b\x1b", "", "[D"}, {kEsc, kEsc, ch('['), ch('D')}},
      {"8-bit CSI alone is dropped as an Alt key", {"\x9b", "", "a"}, {noChar(26), ch('a')}},
      {"Esc _ alone is Alt-_", {"\x1b_", ""}, {noChar(130)}},
      {"unfinished device control string is dropped", {"\x1bP1$r", "", "a"}, {ch('a')}},
      {"unfinished mouse report is dropped", {"\x1b[M !", "", "ab"}, {ch('a'), ch('b')}},
      {"Esc [ M cut by the wait is dropped", {"\x1b[M", "", "a"}, {ch('a')}},
      {"unfinished window title is dropped", {"\x1b]0;ti", "", "a"}, {ch('a')}},
      {"unfinished sequence is dropped", {"\x1b[1;", "", "A"}, {ch('A')}},
      {"unfinished Linux console key is dropped", {"\x1b[[", ""}, {}},
      {"unfinished character is dropped", {"\xd0", "", "\x96" "a"}, {ch('a')}},
      {"character split across reads", {"\xd0", "\x96"}, {ch(0x86)}},
      {"Alt with an unfinished character is dropped", {"\x1b\xd0", ""}, {}},
      {"sequence split across three reads", {"\x1b", "[1;", "5D"}, {noChar(keys::kCtrlLeft)}},
      {"wait with nothing kept", {""}, {}},
  };
  for (const ReadsCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    EXPECT_EQ(run(decoder, c.reads), c.keys);
    // Holds for the rows with a wait and for those without: after the last read nothing may be
    // left over to colour the next key.
    EXPECT_FALSE(decoder.pending());
  }
}

// Kept bytes are those that haven't yet led to a key or been dropped. A lone CR isn't among them,
// since its Enter has already been pushed, although an LF right after it will be ignored.
TEST(KeyDecoder, PendingWhileBytesAreKept) {
  const struct {
    std::string bytes;
    // In a mouse report three bytes must follow "\x1b[M", so " !" leaves it pending and " !!" ends
    // it. A sequence that has grown too long to mean anything stays pending too, until its final
    // byte comes; otherwise its tail would turn into keys.
    bool pending;
  } cases[] = {
      {"\x1b", true},      {"\x1b[", true},    {"\x1b[1;", true},  {"\x1bO", true},
      {"\x1b[[", true},    {"\xd0", true},     {"\xe2\x82", true}, {"\x1b\xd0", true},
      {"\x1b[" + std::string(40, '1'), true},  {"a", false},       {"\x1b[A", false},
      {"\x1b[M", true},   {"\x1b[M !", true}, {"\x1b[M !!", false}, {"\x1bP1$r", true},
      {"\x1bx", false},    {"\r", false},      {"\xd0\x96", false}, {"\x80", false},
  };
  for (const auto& c : cases) {
    // PrintToString escapes the control bytes, so a failure shows readable text and doesn't send
    // sequences to the terminal running the test.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    KeyDecoder decoder;
    // The keys are ignored on purpose; only the state left in the decoder matters here.
    run(decoder, {c.bytes});
    EXPECT_EQ(decoder.pending(), c.pending);
  }
}

// awaiting() says more than pending(): it tells the rest of a key from the rest of a string, and
// it also covers a CR whose LF may follow, for which pending() is false.
TEST(KeyDecoder, AwaitsTheRestOfAStringLongerThanTheRestOfAKey) {
  using Awaiting = KeyDecoder::Awaiting;
  // Exactly as many body bytes as the limit allows. The two bytes of the opening don't count:
  // "\x1bP" with this body is still RestOfString, and one more q turns the answer into RestOfKey.
  const std::string longest(KeyDecoder::kLongestAwaitedString, 'q');
  const struct {
    const char* name;
    std::string bytes;
    // A string's opening alone is RestOfKey because it may still prove to be Alt with a key; the
    // first byte of the body makes it RestOfString. An Esc inside the body keeps it there, as it
    // may begin the terminator.
    Awaiting awaiting;
  } cases[] = {
      {"nothing", "", Awaiting::Nothing},
      {"a key", "a", Awaiting::Nothing},
      {"a whole sequence", "\x1b[A", Awaiting::Nothing},
      {"Esc", "\x1b", Awaiting::RestOfKey},
      {"a sequence begun", "\x1b[1;", Awaiting::RestOfKey},
      {"a character begun", "\xd0", Awaiting::RestOfKey},
      {"CR, whose LF may follow", "\r", Awaiting::RestOfKey},
      {"CR LF", "\r\n", Awaiting::Nothing},
      {"LF", "\n", Awaiting::Nothing},
      {"CR, then a key", "\ra", Awaiting::Nothing},
      // Before a byte of its own, a string's opening is Alt with a key.
      {"device control string opened", "\x1bP", Awaiting::RestOfKey},
      {"window title opened", "\x1b]", Awaiting::RestOfKey},
      {"device control string begun", "\x1bPq", Awaiting::RestOfString},
      {"8-bit OSC begun", "\x9d" "0", Awaiting::RestOfString},
      {"Esc Esc", "\x1b\x1b", Awaiting::RestOfKey},
      {"window title begun", "\x1b]0;ti", Awaiting::RestOfString},
      {"application program command begun", "\x1b_G", Awaiting::RestOfString},
      {"privacy message begun", "\x1b^p", Awaiting::RestOfString},
      {"start of string begun", "\x1bXs", Awaiting::RestOfString},
      {"a string's terminator begun", "\x1bPab\x1b", Awaiting::RestOfString},
      {"a string as long as is waited for", "\x1bP" + longest, Awaiting::RestOfString},
      {"a string longer than that", "\x1bP" + longest + "q", Awaiting::RestOfKey},
      {"a string ended", "\x1bPab\x1b\\", Awaiting::Nothing},
      {"a string cancelled", "\x1bPab\x18", Awaiting::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder whole;
    // For the row with no bytes this read is empty, so expire() runs on a new decoder, while the
    // split run below makes no call at all. Both have to report Nothing.
    run(whole, {c.bytes});
    EXPECT_EQ(whole.awaiting(), c.awaiting);
    KeyDecoder split;
    // Here the length of a string builds up over many feed() calls, so the limit must be counted
    // across reads and not within one.
    run(split, oneByteEach(c.bytes));
    EXPECT_EQ(split.awaiting(), c.awaiting);
  }
}

// The configured byte is added to 0x7F and doesn't replace it: with 0x15 set, both bytes give
// Backspace, and Esc before 0x15 gives Alt-Backspace.
TEST(KeyDecoder, EraseCharacterOfTheTerminalIsBackspace) {
  const struct {
    // Some values must not take effect. A printable one such as # would make that character
    // impossible to type, and 0x1B would break the sequences, so both keep their usual meaning.
    std::uint8_t eraseChar;
    std::string bytes;
    std::vector<KeyPress> keys;
  } cases[] = {
      {0x15, "\x15", {kBackspace}},
      {0x15, "\x7f", {kBackspace}},
      {0x15, "\x1b\x15", {noChar(keys::kAltBackspace)}},
      {0x08, "\x08\x7f", {kBackspace, kBackspace}},
      // 0 means the terminal has no erase character: Ctrl-Space stays.
      {0x00, "\0"s, {noChar(keys::kCtrl2)}},
      {'#', "#", {ch('#')}},
      {0x1b, "\x1b[A", {noChar(keys::kUp)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // The other settings keep their defaults, so the input is still read as UTF-8.
    DecoderSettings settings;
    settings.eraseChar = c.eraseChar;
    KeyDecoder decoder(settings);
    EXPECT_EQ(run(decoder, {c.bytes}), c.keys);
  }
}

// Only lineMode differs from the defaults, so a difference from the tables above comes from that
// switch alone.
DecoderSettings lineModeSettings() {
  DecoderSettings settings;
  settings.lineMode = true;
  return settings;
}

TEST(KeyDecoder, InLineModeALineEndCutsOffWhateverIsKept) {
  // By default "\x1b\n" is Alt-Enter; in line mode the same bytes are Esc and then Enter. A begun
  // sequence or character is dropped at the line end, and its Enter still comes through. CR LF
  // remains one Enter, but only when the two are adjacent: a key between them, as in "\ra\n",
  // makes two.
  const ReadsCase lineEnds[] = {
      {"a key between CR and LF", {"\ra\n"}, {kEnter, ch('a'), kEnter}},
      {"a sequence between CR and LF", {"\r\x1b[A\n"}, {kEnter, noChar(keys::kUp), kEnter}},
      // A line that ends cannot bring the rest of a sequence.
      {"Esc at the end of a line", {"\x1b\n"}, {kEsc, kEnter}},
      {"Esc before CR LF", {"\x1b\r\n"}, {kEsc, kEnter}},
      {"unfinished sequence at the end of a line", {"\x1b[1;\r\n"}, {kEnter}},
      {"unfinished character at the end of a line", {"\xd0\n"}, {kEnter}},
  };
  for (const ReadsCase& c : lineEnds) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder(lineModeSettings());
    EXPECT_EQ(run(decoder, c.reads), c.keys);
    // No wait is needed here: the line end by itself must settle what was kept.
    EXPECT_FALSE(decoder.pending());
  }

}

// A few bytes of KOI8-R.
DecoderSettings koi8Settings() {
  // Indexed by the input byte less 0x80, with the CP866 code as the value: byte 0xF6 is entry 0x76
  // and holds 0x86. The braces set the remaining entries to 0, which the decoder takes as no CP866
  // character.
  std::array<std::uint8_t, 128> high{};
  high[0xC1 - 0x80] = 0xA0;  // а
  high[0xE1 - 0x80] = 0x80;  // А
  high[0xF6 - 0x80] = 0x86;  // Ж
  high[0xA3 - 0x80] = 0xF1;  // ё
  DecoderSettings settings;
  // Setting this table makes the decoder read one byte per character instead of UTF-8.
  settings.highHalf = high;
  return settings;
}

TEST(KeyDecoder, SingleByteInputTakesEachHighByteFromTheTable) {
  // No high byte waits for another: "\xd0\x96", which is one Ж in UTF-8, gives two keys here. A
  // byte whose entry is 0 still pushes {0, 0}, whereas a stray 0x80 in UTF-8 input is dropped. Alt
  // takes the character from the table first and then finds its key, so "\x1b\xf6" is Alt-Ж with
  // scan code 39, as in UTF-8.
  const SequenceCase cases[] = {
      {"а", "\xc1", {ch(0xA0)}},
      {"А", "\xe1", {ch(0x80)}},
      {"Ж", "\xf6", {ch(0x86)}},
      {"ё", "\xa3", {ch(0xF1)}},
      {"byte without a CP866 character", "\x80", {kNoCp866}},
      {"UTF-8 lead is a byte of its own", "\xd0\x96", {kNoCp866, kNoCp866}},
      {"ASCII", "a", {ch('a')}},
      {"sequence", "\x1b[A", {noChar(keys::kUp)}},
      {"Alt-Ж", "\x1b\xf6", {noChar(39)}},
      {"Alt with a byte without a character", "\x1b\x80", {kNoCp866}},
      {"high byte inside a sequence", "\x1b[1;\xc1", {ch(0xA0)}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder whole(koi8Settings());
    EXPECT_EQ(run(whole, {c.bytes}), c.keys);
    KeyDecoder split(koi8Settings());
    EXPECT_EQ(run(split, oneByteEach(c.bytes)), c.keys);
  }
}

// A few characters of sets of several bytes a character, as EUC-JP,
// GB18030 and Shift_JIS have them, read in each set's form.
DecoderSettings severalByteSettings(DecoderSettings::Form form) {
  using Form = DecoderSettings::Form;
  // This table runs the other way from the single-byte one: the index is the CP866 code less 0x80,
  // and the entry holds the character's bytes in the terminal's set and their number. Ж is entry
  // 6, with two bytes.
  std::array<DecoderSettings::Character, 128> high{};
  // Shift_JIS has its own codes for these letters, and their second bytes, 0x40 and 0x47, are in
  // the ASCII range. They would come out as @ and G if the lead didn't claim them.
  if (form == Form::ShiftJis) {
    high[0x80 - 0x80] = {{0x84, 0x40}, 2};  // А
    high[0x86 - 0x80] = {{0x84, 0x47}, 2};  // Ж
  } else {
    high[0x80 - 0x80] = {{0xA7, 0xA1}, 2};  // А
    high[0x86 - 0x80] = {{0xA7, 0xA8}, 2};  // Ж
    high[0xF1 - 0x80] = {{0xA7, 0xD7}, 2};  // ё
  }
  // The last entry, 127. Its second and fourth bytes are 0x30, the digit 0, so the row that uses
  // it fails if the decoder gives up after two bytes.
  if (form == Form::Gb18030) high[0xFF - 0x80] = {{0x81, 0x30, 0x86, 0x30}, 4};  // no-break space
  DecoderSettings settings;
  settings.highCharacters = high;
  // The table lists only the characters that map to CP866. The form tells the decoder where any
  // other character ends, so that it can be skipped whole.
  settings.form = form;
  return settings;
}

// A character missing from the table is dropped without a key, unlike in UTF-8 or single-byte
// input, where it gives {0, 0}. What matters is its length: in GB18030 "\x81\x40" "a" must give
// only a, with no @ before it.
TEST(KeyDecoder, InputOfSeveralBytesACharacterIsReadWholeCharacterByCharacter) {
  using Form = DecoderSettings::Form;
  const struct {
    // The same bytes can end differently by form. After the lead 0xA7 an a is no second byte under
    // HighBytes, so it survives as a key; under Gb18030 it is one, so "\xa7" "ab" leaves only b.
    // Esc and Enter break off a character in either form and keep their own meaning.
    Form form;
    std::vector<SequenceCase> cases;
  } sets[] = {
      {Form::HighBytes,
       {
           {"А", "\xa7\xa1", {ch(0x80)}},
           {"Ж", "\xa7\xa8", {ch(0x86)}},
           {"ё", "\xa7\xd7", {ch(0xF1)}},
           {"two letters", "\xa7\xa8\xa7\xa1", {ch(0x86), ch(0x80)}},
           {"ASCII", "a", {ch('a')}},
           {"sequence", "\x1b[A", {noChar(keys::kUp)}},
           {"Alt-Ж", "\x1b\xa7\xa8", {noChar(39)}},
           {"a character the game does not know", "\xb0\xa1" "a", {ch('a')}},
           {"a character of three bytes", "\x8f\xa7\xa1" "a", {ch('a')}},
           {"a lead without its second byte", "\xa7" "a", {ch('a')}},
           {"a lead broken off by a sequence", "\xa7\x1b[A", {noChar(keys::kUp)}},
           {"UTF-8 is no character here", "Ж" "a", {ch('a')}},
           {"Alt with a character the game does not know", "\x1b\xb0\xa1" "a", {ch('a')}},
       }},
      {Form::Gb18030,
       {
           {"Ж", "\xa7\xa8", {ch(0x86)}},
           {"four bytes", "\x81\x30\x86\x30", {ch(0xFF)}},
           {"丂, whose second byte is @", "\x81\x40" "a", {ch('a')}},
           {"a character of four bytes the game does not know", "\x94\x39\xfc\x36" "a", {ch('a')}},
           {"a lead takes an ASCII second byte", "\xa7" "ab", {ch('b')}},
           {"a character broken off by a sequence", "\x81\x30\x1b[A", {noChar(keys::kUp)}},
           {"a lead broken off by Enter", "\xa7\r", {kEnter}},
           {"Alt with a character the game does not know", "\x1b\x81\x40" "a", {ch('a')}},
       }},
      {Form::ShiftJis,
       {
           {"А", "\x84\x40", {ch(0x80)}},
           {"Alt-Ж", "\x1b\x84\x47", {noChar(39)}},
           {"表, whose second byte is a backslash", "\x95\x5c" "a", {ch('a')}},
           {"a half-width letter stands alone", "\xb1" "a", {ch('a')}},
           {"a lead broken off by a sequence", "\x84\x1b[A", {noChar(keys::kUp)}},
       }},
      {Form::TwoBytes,
       {
           {"Ж", "\xa7\xa8", {ch(0x86)}},
           {"a character whose second byte is ASCII", "\xa4\x40" "a", {ch('a')}},
       }},
  };
  for (const auto& set : sets) {
    // Cast to a number so that a failure names the set, as the case names repeat between sets.
    SCOPED_TRACE(static_cast<int>(set.form));
    const DecoderSettings settings = severalByteSettings(set.form);
    for (const SequenceCase& c : set.cases) {
      SCOPED_TRACE(c.name);
      KeyDecoder whole(settings);
      EXPECT_EQ(run(whole, {c.bytes}), c.keys);
      EXPECT_FALSE(whole.pending());
      KeyDecoder split(settings);
      EXPECT_EQ(run(split, oneByteEach(c.bytes)), c.keys);
      EXPECT_FALSE(split.pending());
    }
    // Each set is joined only with itself, since one decoder reads the entire stream with a single
    // form.
    expectTheSameKeysAtEveryCut({set.cases}, settings);
  }
}

TEST(KeyDecoder, TheFormOfACharacterComesFromTheCodesetsName) {
  using Form = DecoderSettings::Form;
  // Letter case doesn't matter for GB18030, and a suffix as in BIG5-HKSCS is accepted. GBK has to
  // be TwoBytes and not HighBytes because its second byte may be ASCII: under HighBytes such a
  // byte would break off the character and appear as a key.
  const struct {
    const char* codeset;
    Form form;
  } cases[] = {
      {"GB18030", Form::Gb18030}, {"gb18030", Form::Gb18030}, {"SHIFT_JIS", Form::ShiftJis},
      {"SJIS", Form::ShiftJis},   {"BIG5", Form::TwoBytes},   {"BIG5-HKSCS", Form::TwoBytes},
      {"GBK", Form::TwoBytes},    {"EUC-JP", Form::HighBytes}, {"EUC-KR", Form::HighBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(characterFormOf(c.codeset), c.form);
  }
}

// The marks push no keys, so inPaste() is the way to tell pasted keys from typed ones. The state
// changes only when a mark is complete: "\x1b[200" without its ~ doesn't count, and neither does
// the number 2000.
TEST(KeyDecoder, IsInAPasteBetweenItsMarks) {
  const struct {
    const char* name;
    std::string bytes;
    // The state after the last byte. Enter inside the paste doesn't end it, nor does an Esc, which
    // may be the start of the end mark.
    bool inPaste;
  } cases[] = {
      {"nothing", "", false},
      {"the start", "\x1b[200~", true},
      {"the start and some", "\x1b[200~look\rexit\r", true},
      {"the start cut short", "\x1b[200", false},
      {"the whole paste", "\x1b[200~look\r\x1b[201~", false},
      {"a second paste begun", "\x1b[200~a\x1b[201~b\x1b[200~c", true},
      {"another number", "\x1b[2000~", false},
      {"an Esc inside the paste", "\x1b[200~a\x1b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder whole;
    run(whole, {c.bytes});
    EXPECT_EQ(whole.inPaste(), c.inPaste);
    KeyDecoder split;
    // The marks are cut into single bytes here, so they have to be recognised across reads.
    run(split, oneByteEach(c.bytes));
    EXPECT_EQ(split.inPaste(), c.inPaste);
  }
}

// Two is the real maximum and not a loose bound: after Esc Esc the decoder still waits, because
// "\x1b[A" may complete Alt-Up, and an x then brings out Esc and Alt-x together.
TEST(KeyDecoder, NoByteYieldsMoreThanTwoKeys) {
  // Bytes that start, continue and break sequences, and line ends.
  const std::string alphabet =
      "\x1b\x1b\x1b[[O;;15~$^@ADPMX]_\\a\r\r\n\n\x7f\x03\xd0\x96\xe2\x82\xac\x80\xff\x9b\x9c\x9d\x81" "0\0"s;
  // A fixed seed makes a failure repeat when the test is run again with the same standard library.
  std::mt19937 random(2024);
  // Both ends are included, hence the - 1. The last character is the NUL, which the s suffix keeps
  // in the string. Bytes listed several times, such as Esc, CR and LF, are drawn more often.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // The generator isn't seeded again for each round, so each of the five settings meets a
  // different run of bytes.
  for (const DecoderSettings& settings : {DecoderSettings{}, lineModeSettings(), koi8Settings(),
                                         severalByteSettings(DecoderSettings::Form::HighBytes),
                                         severalByteSettings(DecoderSettings::Form::Gb18030)}) {
    // One decoder takes all 20,000 bytes and never a wait, so odd states can pile up and run into
    // one another.
    KeyDecoder decoder(settings);
    KeyCollector out;
    for (int i = 0; i < 20000; ++i) {
      const std::size_t before = out.keys.size();
      decoder.feed(std::string(1, alphabet[pick(random)]), out);
      // The sink only grows, so the difference is the number of keys from this one byte. ASSERT
      // ends the test at the first breach instead of reporting each later one.
      ASSERT_LE(out.keys.size() - before, 2u);
    }
  }
}

}  // namespace
}  // namespace hostage
