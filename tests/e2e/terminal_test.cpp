// The program in a real pseudo-terminal, as a player's terminal shows it:
// the screen and scrollback are read back through libvterm and compared with
// the transcripts in tests/data, and every way out must leave the terminal
// as it was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"
#include "support/scenario.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

// An empty line of the keys is a key that ends a wait without a prompt.
struct Transcript {
  std::string description;
  Rows keys;
  Rows rows;
};

Transcript loadTranscript(const std::string& name, const std::string& language = "ru") {
  const fixtures::Scenario scenario = fixtures::loadScenario(name, language);
  return {scenario.description, scenario.keyLines(), scenario.expectedRows()};
}

const Transcript& walkthrough() {
  static const Transcript transcript = loadTranscript("walkthrough");
  return transcript;
}

// The whole numbers written in a text.
std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t at = text.find_first_of("0123456789"); at != std::string::npos;) {
    const std::size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
    numbers.push_back(std::stoi(text.substr(at, end - at)));
    at = text.find_first_of("0123456789", end);
  }
  return numbers;
}

// The row of the transcript the cursor is on, counted from the first row
// the terminal showed.
std::size_t transcriptRow(const PtySession& s) {
  return s.scrollback().size() + static_cast<std::size_t>(s.cursor().row);
}

// Waiting for a command on the transcript's row `index`: "? " and the
// cursor shown after it.
bool atPrompt(const PtySession& s, std::size_t index) {
  const Position at = s.cursor();
  return s.cursorVisible() && at.column == 2 && transcriptRow(s) == index && s.row(at.row) == "?";
}

// Key by key, each one's echo awaited, then Enter.
void typeCommand(PtySession& s, std::string_view command) {
  const int row = s.cursor().row;
  for (std::size_t typed = 1; typed <= command.size(); ++typed) {
    s.send(command.substr(typed - 1, 1));
    std::string echo = "? " + std::string(command.substr(0, typed));
    echo.erase(echo.find_last_not_of(' ') + 1);
    const Position after{row, static_cast<int>(2 + typed)};
    ASSERT_TRUE(s.waitUntil([&] { return s.row(row) == echo && s.cursor() == after; }))
        << "typing '" << command << "'" << s.dump();
  }
  s.send("\r");
}

void expectBlankFrom(const PtySession& s, int firstRow) {
  for (int r = firstRow; r < s.rows(); ++r) EXPECT_EQ(s.row(r), "") << "row " << r << s.dump();
}

// Row 24 is the model's blank row; rows and columns past the model are
// not the program's.
void expectNothingOutsideTheWindow(const PtySession& s) {
  for (int r = kWindowRows; r < s.rows(); ++r) EXPECT_EQ(s.row(r), "") << "row " << r << s.dump();
  for (int r = 0; r < s.rows(); ++r) EXPECT_LE(s.usedWidth(r), kModelColumns) << "row " << r << s.dump();
}

const NamedSize kSizes[] = {{"80x25", {25, 80}}, {"80x24", {24, 80}}, {"100x30", {30, 100}}};

class Opening : public testing::TestWithParam<NamedSize> {};

TEST_P(Opening, ShowsTheIntroductionThenAfterAKeyTheNoteTheEntranceAndThePrompt) {
  PtySession s(game(GetParam().size.rows, GetParam().size.columns));
  const Rows& expected = walkthrough().rows;
  ASSERT_NO_FATAL_FAILURE(waitForOpening(s));
  EXPECT_EQ(s.row(0), walkthroughRows()[0]);
  expectBlankFrom(s, static_cast<int>(kOpeningRows));
  EXPECT_FALSE(s.cursorVisible());

  s.send(" ");
  ASSERT_TRUE(s.waitUntil([&] { return atPrompt(s, firstPromptRow()); })) << s.dump();
  EXPECT_TRUE(sameRows(slice(expected, 0, firstPromptRow()), s.history(firstPromptRow())));
  EXPECT_TRUE(s.scrollback().empty());
  EXPECT_EQ(s.cursor(), firstPromptCursor());
  expectBlankFrom(s, firstPromptRow() + 1);
  expectNothingOutsideTheWindow(s);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Opening, testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

struct TranscriptCase {
  std::string transcript;
  NamedSize size;
  std::string language = "ru";

  std::string name() const { return transcript + "_" + language + "_" + size.name; }
};
void PrintTo(const TranscriptCase& c, std::ostream* out) { *out << c.name(); }

// Every scenario in each language on the usual terminal; the longest also
// on one row short of the model, which scrolls a row more, and on a larger
// one.
std::vector<TranscriptCase> transcriptCases() {
  std::vector<TranscriptCase> cases;
  for (const std::string& name : fixtures::scenarioNames()) {
    for (const std::string& language : fixtures::kLanguages) cases.push_back({name, kSizes[0], language});
  }
  for (const NamedSize& size : {kSizes[1], kSizes[2]}) cases.push_back({"walkthrough", size});
  cases.push_back({"help_and_inventory", kSizes[1]});
  return cases;
}

class Transcripts : public testing::TestWithParam<TranscriptCase> {};

// One truth, two renderings: the rows the terminal showed, its scrollback
// first, are the rows of the plain transcript, at every prompt and at the end.
TEST_P(Transcripts, TypedKeyByKeyShowEveryRowAndEndWithTheTerminalHandedBack) {
  const Transcript transcript = loadTranscript(GetParam().transcript, GetParam().language);
  SCOPED_TRACE(transcript.description);
  SessionOptions options = game(GetParam().size.size.rows, GetParam().size.size.columns);
  // The messages' locale names the language; the characters stay UTF-8.
  if (GetParam().language == "en") options.environmentChanges["LC_MESSAGES"] = "en_US.UTF-8";
  PtySession s(options);
  std::optional<std::size_t> lastPrompt;
  for (const std::string& keys : transcript.keys) {
    if (keys.empty()) {
      // Sent once the program has the terminal, or has taken the last line.
      ASSERT_TRUE(s.waitUntil([&] { return !s.output().empty() && (!lastPrompt || transcriptRow(s) > *lastPrompt); }))
          << s.dump();
      s.send("\r");
      continue;
    }
    const auto from = transcript.rows.begin() + static_cast<std::ptrdiff_t>(lastPrompt ? *lastPrompt + 1 : 0);
    const auto prompt = std::find(from, transcript.rows.end(), "? " + keys);
    ASSERT_NE(prompt, transcript.rows.end()) << "the transcript has no prompt for '" << keys << "'";
    const auto index = static_cast<std::size_t>(prompt - transcript.rows.begin());
    ASSERT_TRUE(s.waitUntil([&] { return atPrompt(s, index); })) << "the prompt for '" << keys << "'" << s.dump();
    const int promptRow = s.cursor().row;
    ASSERT_TRUE(sameRows(slice(transcript.rows, 0, index), s.history(promptRow)))
        << "before '" << keys << "'" << s.dump();
    expectBlankFrom(s, promptRow + 1);
    expectNothingOutsideTheWindow(s);
    ASSERT_NO_FATAL_FAILURE(typeCommand(s, keys));
    lastPrompt = index;
  }

  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  const Position end = s.cursor();
  EXPECT_TRUE(sameRows(transcript.rows, s.history(end.row))) << s.dump();
  EXPECT_EQ(end.column, 0);
  expectBlankFrom(s, end.row);
  expectNothingOutsideTheWindow(s);
  expectHandedBack(s);
}

INSTANTIATE_TEST_SUITE_P(Runs, Transcripts, testing::ValuesIn(transcriptCases()),
                         [](const auto& info) { return info.param.name(); });

TEST(CommandLine, RunsOnToTheNextRowAndIsErasedBackAcrossIt) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const int row = firstPromptRow();

  // "? " and 78 characters fill the row; 22 run on to the next.
  s.send(std::string(100, 'a'));
  ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == Position{row + 1, 22}; })) << s.dump();
  EXPECT_EQ(s.row(row), "? " + std::string(78, 'a'));
  EXPECT_EQ(s.row(row + 1), std::string(22, 'a'));

  s.send(std::string(23, '\x7f'));
  ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == Position{row, 79}; })) << s.dump();
  EXPECT_EQ(s.usedWidth(row), 79) << s.dump();
  EXPECT_EQ(s.row(row + 1), "");

  s.send("\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == Position{row, 2}; })) << s.dump();
  EXPECT_EQ(s.row(row), "?");
  EXPECT_TRUE(s.cursorVisible());

  // Nothing of the erased line is left to spoil the next command.
  s.send("exit\r");
  EXPECT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
}

class ControlKeys : public testing::TestWithParam<SignalKey> {};

TEST_P(ControlKeys, AreNeitherSignalsNorEchoedAtThePrompt) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  // The key is read before the 'x' after it: once 'x' shows, it has been
  // handled. A signal it raised would have arrived by then too, and the
  // program would have ended before taking the Esc: only it erases the line
  // (a terminal handed back would echo the Esc instead).
  s.send(std::string(GetParam().byte) + "x");
  ASSERT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "? x"; })) << s.dump();
  s.send("\x1b");
  EXPECT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "?" && s.cursor() == firstPromptCursor(); }))
      << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, ControlKeys, signalKeys(),
                         [](const auto& info) { return std::string(info.param.name); });

Rows lastModeChanges(const PtySession& s, std::size_t count) {
  const Rows& changes = s.modeChanges();
  return Rows(changes.end() - static_cast<std::ptrdiff_t>(std::min(count, changes.size())), changes.end());
}

struct WayOut {
  const char* name;
  void (*leave)(PtySession&);
};

class WaysOut : public testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, GiveTheModesBackInTheReverseOfTheOrderTheyWereTaken) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  ASSERT_GE(s.modeChanges().size(), kModesTaken.size());
  EXPECT_EQ(slice(s.modeChanges(), 0, kModesTaken.size()), kModesTaken);
  ASSERT_NO_FATAL_FAILURE(GetParam().leave(s));
  EXPECT_EQ(lastModeChanges(s, kModesGivenBack.size()), kModesGivenBack) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, WaysOut,
    testing::Values(WayOut{"Exit",
                           [](PtySession& s) {
                             s.send("exit\r");
                             ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
                           }},
                    WayOut{"SIGTERM",
                           [](PtySession& s) {
                             s.signal(SIGTERM);
                             ASSERT_EQ(s.waitExit(), ProcessEnd::killedBy(SIGTERM)) << s.dump();
                           }},
                    // The crash handler's own copy of the undos.
                    WayOut{"SIGSEGV",
                           [](PtySession& s) {
                             s.signal(SIGSEGV);
                             ASSERT_EQ(s.waitExit(), ProcessEnd::killedBy(SIGSEGV)) << s.dump();
                           }},
                    WayOut{"Stop",
                           [](PtySession& s) {
                             s.signal(SIGTSTP);
                             ASSERT_TRUE(s.waitStopped()) << s.dump();
                             s.sync();
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

class TooSmall : public testing::TestWithParam<NamedSize> {};

TEST_P(TooSmall, SaysWhatIsNeededAndLeavesTheTerminalAlone) {
  const TerminalSize size = GetParam().size;
  PtySession s(game(size.rows, size.columns));
  EXPECT_EQ(s.waitExit(), ProcessEnd::exitedWith(1)) << s.dump();
  EXPECT_EQ(s.output(), "");
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
  const std::vector<int> named = numbersIn(s.errorOutput());
  for (const int number : {80, 24, size.columns, size.rows}) {
    EXPECT_NE(std::find(named.begin(), named.end(), number), named.end())
        << number << " is not in: " << s.errorOutput();
  }
  const auto counted = [](int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
  };
  const std::string measures = counted(size.columns, "column") + " by " + counted(size.rows, "row") + ";";
  EXPECT_NE(s.errorOutput().find(measures), std::string::npos) << s.errorOutput();
}

TEST(TooSmallInRussian, SaysItInTheWordsOfARussianLocale) {
  SessionOptions options = game(24, 79);
  options.environmentChanges["LC_MESSAGES"] = "ru_RU.UTF-8";
  PtySession s(options);
  EXPECT_EQ(s.waitExit(), ProcessEnd::exitedWith(1)) << s.dump();
  EXPECT_EQ(s.errorOutput(), "hostage: в терминале 79 столбцов и 24 строки; игре нужно не меньше 80 на 24.\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmall,
                         testing::Values(NamedSize{"79x24", {24, 79}}, NamedSize{"80x23", {23, 80}},
                                         NamedSize{"1x1", {1, 1}}, NamedSize{"79x1", {1, 79}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypeAheadCase {
  const char* name;
  // How the terminal is set when the keys are typed.
  void (*startModes)(termios&);
};

class TypeAhead : public testing::TestWithParam<TypeAheadCase> {};

TEST_P(TypeAhead, KeysTypedBeforeTheStartAreTheFirstOnesRead) {
  SessionOptions options = game();
  options.typedAhead = "\rlook\r";
  if (GetParam().startModes != nullptr) options.startModes = GetParam().startModes;
  PtySession s(options);
  // The key ended the wait after the introduction, and "look" ran: the
  // Entrance as entering it showed, and the next prompt.
  const std::size_t nextPrompt = firstPromptRow() + 5;
  ASSERT_TRUE(s.waitUntil([&] { return atPrompt(s, nextPrompt); })) << s.dump();
  const Rows& entered = walkthrough().rows;
  Rows expected = slice(entered, 0, firstPromptRow());
  expected.push_back("? look");
  for (std::size_t r = kEntranceRow; r < static_cast<std::size_t>(firstPromptRow()); ++r) expected.push_back(entered[r]);
  EXPECT_TRUE(sameRows(expected, s.history(static_cast<int>(nextPrompt)))) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Modes, TypeAhead,
                         testing::Values(TypeAheadCase{"RawTerminal",
                                                       [](termios& t) {
                                                         t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
                                                         t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
                                                       }},
                                         // As a shell leaves it: Enter arrives as a line feed.
                                         TypeAheadCase{"LineEditingTerminal", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Idle, AtThePromptTheProgramNeitherUsesTheProcessorNorWakesUp) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const auto time = s.cpuTime();
  const long long wakeups = s.wakeups();
  s.watchFor(1s);
  EXPECT_LT(s.cpuTime() - time, 20ms);
  // A wait with a timeout, however cheap, would wake it again and again.
  EXPECT_LT(s.wakeups() - wakeups, 3);
}

struct FailureCase {
  const char* name;
  // The string store that fails, counted from 1.
  int failingStore;
  bool typeACommand;
  int reportRow;
  int place;
};

class FailureReport : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureReport, NamesTheStepOnTheNextRowAndEndsWithStatusOne) {
  const FailureCase c = GetParam();
  SessionOptions options = game();
  options.program = HOSTAGE_FAILING_STORE_PROGRAM;
  options.environmentChanges["HOSTAGE_FAIL_AT_STORE"] = std::to_string(c.failingStore);
  PtySession s(options);
  if (c.typeACommand) {
    // The wait after the introduction stores twice: once finding no key,
    // once taking the key.
    ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
    s.send("look\r");
  }
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(1)) << s.dump();
  const std::string report = "Error 14  at pgm-ctr: " + std::to_string(c.place) + " ";
  EXPECT_EQ(s.row(c.reportRow), report.substr(0, report.size() - 1)) << s.dump();
  EXPECT_EQ(s.row(c.reportRow - 1), "") << s.dump();
  EXPECT_EQ(s.cursor(), (Position{c.reportRow, static_cast<int>(report.size())}));
  expectBlankFrom(s, c.reportRow + 1);
  expectHandedBack(s);
}

INSTANTIATE_TEST_SUITE_P(Places, FailureReport,
                         testing::Values(
                             // The print position waits on row 8, below the introduction.
                             FailureCase{"IntroductionWait", 1, false, 9, 10},
                             // The command was taken on row 15 and the print position moved to row 16.
                             FailureCase{"EntrancePrompt", 3, true, firstPromptRow() + 2, 112}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hostage::e2e
