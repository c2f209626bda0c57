// The keyboard side of the program under abuse in a real pseudo-terminal:
// a paste of random bytes, broken and unknown escape sequences, a hangup in
// the middle of a sequence, window changes while it prints, and a long burst
// of edited commands. After each the game must still answer as before and
// hand the terminal back as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"
#include "support/scenario.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

// What "help" prints below its echo, up to the next prompt.
const Rows& helpAnswer() {
  static const Rows rows = [] {
    const Rows transcript = fixtures::loadScenario("help_and_inventory").expectedRows();
    const auto echo = std::find(transcript.begin(), transcript.end(), "? help");
    const auto next =
        std::find_if(echo + 1, transcript.end(), [](const std::string& r) { return r.starts_with("? "); });
    return Rows(echo + 1, next);
  }();
  return rows;
}

bool isPrintableAscii(const std::string& row) {
  return std::all_of(row.begin(), row.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The game ends on "exit", and the terminal is as it was found: the same
// settings, the cursor shown, autowrap on and the whole screen scrolling.
void expectEndsOnExit(PtySession& s) {
  s.send("exit\r");
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.privateMode(25), true) << "the cursor was not shown again";
  EXPECT_EQ(s.privateMode(7), true) << "autowrap was not turned on again";
  EXPECT_EQ(s.scrollRegion(), "") << "the scroll region was not reset";
}

// The game still takes a command and answers it, then ends as it should.
void expectStillAnswersThenEnds(PtySession& s) {
  s.send("look\r");
  ASSERT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << "after look" << s.dump();
  ASSERT_NO_FATAL_FAILURE(expectEndsOnExit(s));
}

// ---------------------------------------------------------------------------
// A paste of random bytes.

// Every byte value alike, the same bytes on every run.
std::string randomBytes(std::size_t count) {
  std::mt19937 engine(20240611);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(engine() & 0xFF);
  return bytes;
}

struct PasteCase {
  const char* name;
  // Pasted at the Entrance's prompt, or while the game waits for a key after
  // the introduction (its first key ends the wait, the rest is typed).
  bool atThePrompt;
};

class RandomPaste : public testing::TestWithParam<PasteCase> {};

TEST_P(RandomPaste, TypesOnlyPrintableAsciiAndLeavesTheGameAnswering) {
  PtySession s(game());
  if (GetParam().atThePrompt) {
    ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  } else {
    ASSERT_NO_FATAL_FAILURE(waitForOpening(s));
  }
  s.send(randomBytes(100 * 1024));
  // Ctrl-X ends whatever sequence the paste left unfinished and is no key the
  // line takes; Enter ends the paste's last line; "help" shows once every
  // key before it has been taken.
  s.send("\x18\rhelp");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.cursorVisible() && s.row(s.cursor().row) == "? help" && s.cursor().column == 6;
  })) << s.dump();

  const int row = s.cursor().row;
  const Rows shown = s.history(row + 1);
  ASSERT_GT(shown.size(), static_cast<std::size_t>(firstPromptRow()));
  EXPECT_TRUE(sameRows(slice(walkthroughRows(), 0, firstPromptRow()), slice(shown, 0, firstPromptRow())));
  for (std::size_t r = firstPromptRow(); r < shown.size(); ++r) {
    EXPECT_TRUE(isPrintableAscii(shown[r])) << "row " << r << " |" << shown[r] << "|";
  }

  // A lone Esc, once its wait has passed, erases the line.
  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.row(row) == "?" && s.cursor() == Position{row, 2}; })) << s.dump();
  ASSERT_NO_FATAL_FAILURE(expectStillAnswersThenEnds(s));
}

INSTANTIATE_TEST_SUITE_P(Moments, RandomPaste,
                         testing::Values(PasteCase{"AtThePrompt", true}, PasteCase{"DuringTheWaitForAKey", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Broken and unknown sequences typed inside a command.

struct SequenceCase {
  const char* name;
  // Typed in one go; what must be left of it is "look".
  std::string before;
  std::string sequence;
  std::string after;
};

class BadSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(BadSequence, LeavesExactlyTheCharactersAroundItAndTheCommandRuns) {
  const SequenceCase& c = GetParam();
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send(c.before + c.sequence + c.after);
  ASSERT_TRUE(s.waitUntil([&] {
    return s.row(firstPromptRow()) == "? look" && s.cursor() == Position{firstPromptRow(), 6};
  })) << s.dump();
  EXPECT_EQ(s.row(firstPromptRow() + 1), "");
  s.send("\r");
  ASSERT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();
  ASSERT_NO_FATAL_FAILURE(expectEndsOnExit(s));
}

const SequenceCase kBadSequences[] = {
    {"UnknownFinalByte", "lo", "\x1b[99z", "ok"},
    // A sequence still open takes the next byte that can end one.
    {"UnfinishedTakesTheNextLetter", "lo", "\x1b[1;5", "ook"},
    {"LongerThanAnyKey", "lo", "\x1b[" + std::string(40, '7') + "~", "ok"},
    {"MouseReport", "lo", "\x1b[<0;1;1M", "ok"},
    {"ApplicationModeTakesTheNextLetter", "lo", "\x1bO", "ook"},
    {"UnknownLinuxConsoleKey", "lo", "\x1b[[Z", "ok"},
    // A control byte ends the sequence and is a key of its own.
    {"CtrlHInside", "loo", "\x1b[1\x08", "ok"},
    {"DeleteByteInside", "loo", "\x1b[1;\x7f", "ok"},
    {"CtrlAInside", "lo", "\x1b[2\x01", "ok"},
    // An Esc inside starts the next sequence: here Left, which erases.
    {"EscInside", "loo", "\x1b[1;\x1b[D", "ok"},
    {"AltKey", "lo", "\x1bx", "ok"},
    {"AltBackspace", "lo", "\x1b\x7f", "ok"},
    {"WindowTitle", "lo", "\x1b]0;title\x07", "ok"},
    {"WindowTitleEndedByEscBackslash", "lo", "\x1b]2;a title\x1b\\", "ok"},
    // Strings and reports a terminal sends in answer, not keys.
    {"DeviceControlString", "lo", "\x1bP1$r0m\x1b\\", "ok"},
    {"ApplicationProgramCommand", "lo", "\x1b_Gi=1;OK\x1b\\", "ok"},
    {"PrivacyMessage", "lo", "\x1b^note\x1b\\", "ok"},
    {"StartOfString", "lo", "\x1bXtext\x1b\\", "ok"},
    // Every control byte inside a string is the string's, a line feed too.
    {"ControlBytesInsideADeviceControlString", "lo", "\x1bPab\tcd\ncd\x1b\\", "ok"},
    {"ControlBytesInsideAWindowTitle", "lo", "\x1b]2;a\tb\rc\x07", "ok"},
    {"MouseReportOfOldForm", "lo", "\x1b[M\x20\xa1\xe2", "ok"},
    {"LeadByteWithoutContinuation", "lo", "\xd0", "ok"},
    {"StrayContinuationByte", "lo", "\x80", "ok"},
    {"OverlongTwoBytes", "lo", "\xc0\xaf", "ok"},
    {"OverlongThreeBytes", "lo", "\xe0\x80\xaf", "ok"},
    // A character beyond ASCII is no character of a command.
    {"CyrillicLetter", "lo", "Ж", "ok"},
    // Alt with an arrow as rxvt sends it, ignored as xterm's is.
    {"AltLeftAsRxvtSendsIt", "look", "\x1b\x1b[D", ""},
    {"AltLeftAsXtermSendsIt", "look", "\x1b[1;3D", ""},
    // In UTF-8 a byte from 0x80 to 0x9F is a C1 control: 0x9B CSI, 0x9D OSC, 0x9C ST.
    {"EightBitCsi", "lo", "\x9b" "99z", "ok"},
    {"EightBitWindowTitle", "lo", "\x9d" "0;title\x9c", "ok"},
};

INSTANTIATE_TEST_SUITE_P(Sequences, BadSequence, testing::ValuesIn(kBadSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A hangup while a sequence is unfinished.

struct HangupCase {
  const char* name;
  std::string unfinished;
};

class HangupInsideASequence : public testing::TestWithParam<HangupCase> {};

// A hangup takes the terminal from every descriptor, the harness's own too:
// no settings are left to read back, so only the ending itself is checked.
TEST_P(HangupInsideASequence, EndsPromptly) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  // The echo of 'x' is written just before the wait for the rest of the
  // sequence, which came in the same read.
  s.send("x" + GetParam().unfinished);
  ASSERT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "? x"; })) << s.dump();
  s.closeMaster();
  // A program spinning on the dead terminal, or one still waiting for the
  // rest of the sequence, would be there yet.
  const std::optional<ProcessEnd> end = s.waitExit(2s);
  ASSERT_TRUE(end.has_value()) << "still running 2 s after the hangup";
  EXPECT_TRUE(*end == ProcessEnd::killedBy(SIGHUP) || *end == ProcessEnd::exitedWith(0)) << *end;
}

INSTANTIATE_TEST_SUITE_P(Sequences, HangupInsideASequence,
                         testing::Values(HangupCase{"ControlSequence", "\x1b[1;"}, HangupCase{"LoneEsc", "\x1b"},
                                         HangupCase{"Utf8Character", "\xd0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Window changes while the game prints.

// The program's output with its escape sequences taken out: the text it
// wrote, in the order it wrote it.
std::string textWritten(std::string_view output) {
  std::string text;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] != '\x1b') {
      text += output[i];
    } else if (i + 1 < output.size() && output[i + 1] == '[') {
      for (i += 2; i < output.size() && (output[i] < 0x40 || output[i] > 0x7E);) ++i;
    } else {
      ++i;
    }
  }
  return text;
}

TEST(ResizeStorm, EveryCommandAnswersInOrderAndTheLastSizeIsRepaintedExactly) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  // "help" with a number after a comma runs help (the first field is the
  // command) and echoes a row of its own. The burst is one write, which the
  // terminal hands over in one read: every command is taken, and echoed at
  // 80x25, before the first window change.
  constexpr int kCommands = 200;
  std::string burst;
  Rows transcript;
  for (int n = 1; n <= kCommands; ++n) {
    const std::string command = "help," + std::to_string(n);
    burst += command + "\r";
    transcript.push_back("? " + command);
    transcript.insert(transcript.end(), helpAnswer().begin(), helpAnswer().end());
  }
  s.send(burst);

  // Fitting sizes first; the last change goes back to 80x25.
  constexpr TerminalSize kSizes[] = {{24, 80}, {25, 80}, {30, 100}, {20, 60}};
  constexpr int kChanges = 50;
  for (int change = 0; change < kChanges; ++change) {
    // Spread over the output: each change once more of it has come (the
    // answers, or the repaint for the change before), or soon.
    const std::size_t seen = s.output().size();
    s.waitUntil([&] { return s.output().size() > seen; }, 50ms);
    const TerminalSize size = kSizes[change % 4];
    s.resizeNow(size.rows, size.columns);
  }
  ASSERT_EQ(s.rows(), kModelRows);
  ASSERT_EQ(s.columns(), kModelColumns);

  // The last answers, the prompt, and the blank row below the window.
  Rows screen = slice(transcript, transcript.size() - kBottomRow, transcript.size());
  screen.push_back("?");
  screen.push_back("");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.screenRows() == screen && s.cursor() == Position{kBottomRow, 2} && s.cursorVisible();
  })) << s.dump();

  // Each echo, first written when its command was taken, in the order typed
  // and with help's answer right below it; a repaint only writes them again.
  const std::string text = textWritten(s.output());
  const std::string& heading = helpAnswer().front();
  std::size_t previous = 0;
  for (int n = 1; n <= kCommands; ++n) {
    const std::string echo = "? help," + std::to_string(n);
    std::size_t at = text.find(echo);
    while (at != std::string::npos && std::isdigit(static_cast<unsigned char>(text[at + echo.size()]))) {
      at = text.find(echo, at + 1);
    }
    ASSERT_NE(at, std::string::npos) << echo << " was never shown";
    EXPECT_GT(at, previous) << echo << " came before the command typed ahead of it";
    const std::size_t answer = text.find_first_not_of("\r\n", at + echo.size());
    EXPECT_TRUE(answer != std::string::npos && text.compare(answer, heading.size(), heading) == 0)
        << "help did not answer " << echo;
    previous = at;
  }
  ASSERT_NO_FATAL_FAILURE(expectStillAnswersThenEnds(s));
}

// ---------------------------------------------------------------------------
// A long burst of edited commands.

// One-character commands, most typed with a slip mended by an edit key; each
// edit means the same however the reads cut the burst (an Esc comes only
// before another Esc and the erase byte, which as Alt-Backspace or as
// Backspace leave the emptied line empty).
struct EditedBurst {
  std::string keys;
  Rows echoes;
};

EditedBurst editedBurst(int commands) {
  constexpr std::string_view kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937 engine(4242);
  auto pick = [&] { return kCharacters[engine() % kCharacters.size()]; };
  EditedBurst burst;
  for (int n = 0; n < commands; ++n) {
    const char command = pick();
    const char slip = pick();
    const std::string mended[] = {
        {},
        {slip, '\x7f'},                              // Backspace
        {slip, slip, '\x08', '\x08'},                // Ctrl-H twice
        {slip, slip, slip, '\x1b', '\x1b', '\x7f'},  // Esc, then Alt-Backspace on nothing
    };
    burst.keys += mended[engine() % std::size(mended)];
    burst.keys += {command, '\r'};
    burst.echoes.push_back(std::string("? ") + command);
    burst.echoes.push_back("");
  }
  return burst;
}

TEST(KeyBurst, LosesAndReordersNoKeyOfTwoThousandEditedCommands) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const EditedBurst burst = editedBurst(2000);
  s.send(burst.keys + "look\r");
  ASSERT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();

  // Nothing was resized, so the scrollback holds every row: each command ran
  // exactly as typed, in order, and "look" last.
  Rows expected = slice(walkthroughRows(), 0, firstPromptRow());
  expected.insert(expected.end(), burst.echoes.begin(), burst.echoes.end());
  const Rows look = lookAnswer();
  expected.insert(expected.end(), look.begin(), look.end());
  EXPECT_TRUE(sameRows(expected, s.history(s.cursor().row)));
  ASSERT_NO_FATAL_FAILURE(expectStillAnswersThenEnds(s));
}

}  // namespace
}  // namespace hostage::e2e
