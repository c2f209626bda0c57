// The console's waits in time: for the rest of an escape sequence, and for a
// window that keeps changing size to settle. The terminal's clock is made
// up, so each case is exact and takes no real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedTerminal;
using Milliseconds = std::chrono::milliseconds;

// Bytes that arrive `after` the arrival before them, or a window change.
struct Arrival {
  // Counted from the time the previous arrival was due, however long the reader took, so the
  // delays of a list add up to a fixed timetable.
  Milliseconds after;
  // Empty means a window change, and then rows and columns hold the new size.
  std::string bytes;
  int rows = 0;
  int columns = 0;
  // The bytes end a key press, as a page's keys do.
  bool keysEnd = false;
};

Arrival resizeTo(Milliseconds after, int rows, int columns) { return {after, "", rows, columns}; }
Arrival keyPress(Milliseconds after, std::string bytes) { return {after, std::move(bytes), 0, 0, true}; }

// The arrivals come at their times; a read that would wait past the next
// one times out, and its whole timeout passes on the clock.
class ClockedTerminal final : public ScriptedTerminal {
 public:
  // The base class gets no input of its own, because read() below takes everything from the
  // arrivals.
  ClockedTerminal(std::vector<Arrival> arrivals, TerminalSetup setup)
      : ScriptedTerminal(std::string(), std::move(setup)), arrivals_(std::move(arrivals)) {}

  InputEvent read(std::span<char> buffer, std::optional<Milliseconds> timeout) override {
    // With the arrivals used up, a read with a timeout still times out, and only one without
    // reports the end. An Esc that came last is therefore decided by its wait before the input
    // ends.
    if (next_ == arrivals_.size()) {
      if (!timeout) return {.kind = InputEvent::Kind::Ended};
      now_ += *timeout;
      return {.kind = InputEvent::Kind::TimedOut};
    }
    const Arrival& arrival = arrivals_[next_];
    const Clock::time_point due = last_ + arrival.after;
    // An arrival due exactly when the timeout ends is still delivered. After an Esc at 0 ms with a
    // wait of 15 ms, bytes due at 20 ms let this read time out at 15 ms; the next read gets them
    // at 20 ms.
    if (timeout && due > now_ + *timeout) {
      now_ += *timeout;
      return {.kind = InputEvent::Kind::TimedOut};
    }
    // Delivery moves the clock to the due time without letting it run backwards.
    now_ = std::max(now_, due);
    last_ = due;
    ++next_;
    if (arrival.bytes.empty()) {
      return {.kind = InputEvent::Kind::Resized, .rows = arrival.rows, .columns = arrival.columns};
    }
    const std::size_t count = std::min(buffer.size(), arrival.bytes.size());
    std::memcpy(buffer.data(), arrival.bytes.data(), count);
    return {.kind = InputEvent::Kind::Bytes, .count = count, .keysEnd = arrival.keysEnd};
  }

  Clock::time_point now() const override { return now_; }

 private:
  std::vector<Arrival> arrivals_;
  std::size_t next_ = 0;
  Clock::time_point now_{};
  Clock::time_point last_{};
};

// Every key the console gives until the input ends.
std::vector<KeyPress> keysOf(Console& console) {
  std::vector<KeyPress> keys;
  try {
    // The loop has no exit of its own: waitKey() throws ProgramEnd when the input ends, and the
    // keys gathered so far are returned. Other exceptions pass through and fail the test.
    for (;;) keys.push_back(console.waitKey());
  } catch (const ProgramEnd&) {
  }
  return keys;
}

constexpr KeyPress ch(std::uint8_t c) { return {c, 0}; }
constexpr KeyPress noChar(std::uint8_t scanCode) { return {0, scanCode}; }
constexpr KeyPress kEsc{keys::kEsc, 0};
constexpr KeyPress kEnter = keys::kEnterKey;
constexpr Milliseconds kStringPause = Console::kStringPause;
constexpr KeyPress kCtrlLeft = noChar(keys::kCtrlLeft);

struct TimedCase {
  const char* name;
  Milliseconds sequenceWait;
  std::vector<Arrival> arrivals;
  std::vector<KeyPress> keys;
};

TEST(KeyWait, EachByteOfASequenceGivesTheRestTheWholeWaitAgain) {
  // The whole sequence takes 510 ms against a wait of 15 ms, but no gap is longer than 10 ms. It
  // passes only if the wait starts again with each piece; otherwise some of the digits would be
  // typed as keys.
  std::vector<Arrival> longSequence = {{0ms, "\x1b["}};
  for (int i = 0; i < 50; ++i) longSequence.push_back({10ms, "1111"});
  longSequence.push_back({10ms, "~a"});

  // The window change case shows that a resize does not use up the sequence: its gaps of 10 ms and
  // 4 ms make 14 ms, within the wait of 15. Strings get the longer of kStringPause and the key's
  // wait. An Esc marked as the end of a key press needs no wait, so an x 1 ms later is not joined
  // to it as Alt-x.
  const TimedCase cases[] = {
      {"in pieces, each within the wait", 15ms,
       {{0ms, "\x1b"}, {10ms, "["}, {10ms, "1"}, {10ms, ";5"}, {10ms, "D"}}, {kCtrlLeft}},
      {"a pause longer than the wait cuts it", 15ms, {{0ms, "\x1b"}, {20ms, "[D"}}, {kEsc, ch('['), ch('D')}},
      {"a pause longer than the wait late in it", 15ms,
       {{0ms, "\x1b[1"}, {10ms, ";"}, {20ms, "5Dx"}}, {ch('5'), ch('D'), ch('x')}},
      {"a lone Esc is Esc once the wait passes", 15ms, {{0ms, "\x1b"}, {16ms, "x"}}, {kEsc, ch('x')}},
      {"Esc and a key within the wait are Alt with it", 15ms, {{0ms, "\x1b"}, {14ms, "x"}}, {noChar(45)}},
      {"a longer wait for a slow link", 100ms, {{0ms, "\x1b"}, {60ms, "[1;5"}, {90ms, "D"}}, {kCtrlLeft}},
      {"a longer wait still ends", 100ms, {{0ms, "\x1b"}, {120ms, "[D"}}, {kEsc, ch('['), ch('D')}},
      {"no wait at all", 0ms, {{0ms, "\x1b"}, {1ms, "[D"}}, {kEsc, ch('['), ch('D')}},
      {"a window title in pieces", 15ms, {{0ms, "\x1b]0;ti"}, {10ms, "tle"}, {10ms, "\x07" "a"}}, {ch('a')}},
      {"a character in pieces", 15ms, {{0ms, "\xd0"}, {10ms, "\x96"}}, {ch(0x86)}},
      {"a character cut by a pause", 15ms, {{0ms, "\xd0"}, {20ms, "\x96" "a"}}, {ch('a')}},
      {"a long sequence over a slow link is dropped whole", 15ms, longSequence, {ch('a')}},
      {"a string paused inside for longer than a key's wait", 15ms,
       {{0ms, "\x1b]11;rgb:00"}, {20ms, "00/0000/0000\x07" "a"}}, {ch('a')}},
      {"a string paused before its terminator's last byte", 15ms,
       {{0ms, "\x1bP1$r0m\x1b"}, {20ms, "\\a"}}, {ch('a')}},
      {"a string paused for just under its longest pause", 15ms,
       {{0ms, "\x1bPab"}, {kStringPause - 1ms, "cd\x1b\\a"}}, {ch('a')}},
      {"a string paused for longer is dropped, and what follows typed", 15ms,
       {{0ms, "\x1bPab"}, {kStringPause + 1ms, "cd"}}, {ch('c'), ch('d')}},
      {"an unended string eats no keys typed after its longest pause", 15ms,
       {{0ms, "\x1b]0;"}, {10ms, "a"}, {kStringPause + 1ms, "look\r"}}, {ch('l'), ch('o'), ch('o'), ch('k'), kEnter}},
      {"a string grown past the length waited for has a key's wait", 15ms,
       {{0ms, "\x1bP" + std::string(KeyDecoder::kLongestAwaitedString + 1, 'q')}, {20ms, "cd"}},
       {ch('c'), ch('d')}},
      {"a key's wait longer than a string's serves strings too", kStringPause + 1000ms,
       {{0ms, "\x1bPab"}, {kStringPause + 500ms, "cd\x1b\\a"}}, {ch('a')}},
      {"CR and LF within the wait are one Enter", 15ms, {{0ms, "\r"}, {10ms, "\n"}}, {kEnter}},
      {"CR, and LF after the wait, are two Enters", 15ms, {{0ms, "\r"}, {300ms, "\n"}}, {kEnter, kEnter}},
      {"a window change does not cut a sequence", 15ms,
       {{0ms, "\x1b["}, resizeTo(10ms, 30, 100), {4ms, "1;5D"}}, {kCtrlLeft}},
      {"a lone Esc that ends a key press is Esc at once", 15ms, {keyPress(0ms, "\x1b"), keyPress(1ms, "x")}, {kEsc, ch('x')}},
      {"Esc and a key in one key press are Alt with it", 15ms, {keyPress(0ms, "\x1bx")}, {noChar(45)}},
      {"a sequence cut before its key's end waits for the rest", 15ms,
       {{0ms, "\x1b[1"}, keyPress(10ms, ";5D")}, {kCtrlLeft}},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSetup setup = ScriptedTerminal::fullScreenSetup();
    // Must be set before the terminal is built, which takes its own copy of the setup.
    setup.sequenceWait = c.sequenceWait;
    ClockedTerminal terminal(c.arrivals, setup);
    Console console(terminal);
    console.initConsole();
    EXPECT_EQ(keysOf(console), c.keys);
  }
}

// Each repaint sets the scroll region first; so does the start. (Every size
// here has room for the window's 24 rows.)
std::size_t scrollRegionsSet(const std::string& output) {
  const std::string region = "\x1b[1;24r";
  std::size_t count = 0;
  // Searching again from at + 1 is enough, since the region string cannot overlap itself: its Esc
  // occurs only at the start.
  for (std::size_t at = output.find(region); at != std::string::npos; at = output.find(region, at + 1)) ++count;
  return count;
}

TEST(KeyWait, AWindowThatKeepsChangingIsDrawnOnceItSettles) {
  const struct {
    const char* name;
    // An empty list stands for the storm, which is built in the loop below.
    std::vector<Arrival> arrivals;
    std::size_t repaints;
  } cases[] = {
      {"one change", {resizeTo(0ms, 30, 100), {50ms, "x"}}, 1},
      {"a storm, 1 ms apart", {}, 1},
      {"two changes far apart", {resizeTo(0ms, 30, 100), resizeTo(50ms, 25, 80), {50ms, "x"}}, 2},
      {"a change, then the input ends at once", {resizeTo(0ms, 30, 100)}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Arrival> arrivals = c.arrivals;
    if (arrivals.empty()) {
      // Rows run from 24 to 33 and columns from 80 to 109, so neighbouring changes differ in size.
      // They come 1 ms apart for a second in all, too close together for the window to settle, and
      // one repaint is expected for all 1000.
      for (int i = 0; i < 1000; ++i) arrivals.push_back(resizeTo(1ms, 24 + i % 10, 80 + i % 30));
      // The 50 ms before the key let the window settle first, so the repaint comes from the quiet
      // and not from the key.
      arrivals.push_back({50ms, "x"});
    }
    ClockedTerminal terminal(arrivals, ScriptedTerminal::fullScreenSetup());
    Console console(terminal);
    console.initConsole();
    // Starting the console sets the region as well, so that count is taken first and subtracted
    // from the total.
    const std::size_t atStart = scrollRegionsSet(terminal.output());
    // Only the output matters here, so the keys are thrown away. When a resize is the last
    // arrival, the settling wait times out before the end is reported, and the window is still
    // drawn once.
    keysOf(console);
    // The leading :: is needed because plain testing finds the namespace of ScriptedTerminal
    // inside hostage, not the one of GoogleTest.
    EXPECT_EQ(scrollRegionsSet(terminal.output()) - atStart, c.repaints) << ::testing::PrintToString(terminal.output());
  }
}

}  // namespace
}  // namespace hostage
