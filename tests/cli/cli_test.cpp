// The built program in a pipeline (cli/piped_run.hpp). Standard output is
// never a terminal here, so every run is in plain mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <termios.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/piped_run.hpp"
#include "support/named_case.hpp"
#include "support/pty_child.hpp"
#include "support/scenario.hpp"
#include "support/write_all.hpp"

namespace {

using hostage::cases::PrintTo;

using namespace hostage::cli;

// The first line of the Entrance's description.
constexpr std::string_view kEntranceLine = "Прихожая. Возле шкафа находится входная дверь (door). На окнах решетки.";

using hostage::fixtures::loadScenario;

std::string withCrLf(std::string_view keys) {
  std::string out;
  for (const char c : keys) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

enum class LineEnd { Lf, CrLf };

void PrintTo(LineEnd lineEnd, std::ostream* os) { *os << (lineEnd == LineEnd::CrLf ? "CR LF" : "LF"); }

class TranscriptTest : public ::testing::TestWithParam<std::tuple<std::string, std::string, LineEnd>> {};

TEST_P(TranscriptTest, PipedKeysGiveTheTranscript) {
  const auto& [name, language, lineEnd] = GetParam();
  const hostage::fixtures::Scenario t = loadScenario(name, language);
  SCOPED_TRACE(t.description);
  const Result result = run({"--lang=" + language}, {lineEnd == LineEnd::CrLf ? withCrLf(t.keys) : t.keys});
  EXPECT_TRUE(exitedWith(result, 0));
  EXPECT_EQ(result.out, t.expected);
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << "an escape sequence in plain mode";
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Transcripts, TranscriptTest,
                         ::testing::Combine(::testing::ValuesIn(hostage::fixtures::scenarioNames()),
                                            ::testing::ValuesIn(hostage::fixtures::kLanguages),
                                            ::testing::Values(LineEnd::Lf, LineEnd::CrLf)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param) +
                                  (std::get<2>(info.param) == LineEnd::CrLf ? "_crlf" : "_lf");
                         });

// The text in another character set; nothing when a character has no place
// there.
std::optional<std::string> converted(const std::string& utf8, const char* charset) {
  const iconv_t converter = iconv_open(charset, "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(utf8.size() * 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = out.data();
  std::size_t inLeft = utf8.size();
  std::size_t outLeft = out.size();
  const bool whole = iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  if (!whole) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

struct CharsetCase {
  const char* name;
  // The locale, made for the run from the system's locale sources.
  const char* language;
  const char* charset;
  // What the transcript is written in.
  const char* written;
};

class LocaleCharset : public ::testing::TestWithParam<CharsetCase> {};

// The transcript is in the locale's character set whenever that has every
// character of the game, of one byte or of several; in UTF-8 otherwise.
TEST_P(LocaleCharset, WritesTheTranscriptInItWhenItHasEveryCharacter) {
  const CharsetCase& c = GetParam();
  const std::filesystem::path locales =
      std::filesystem::temp_directory_path() / ("hostage-locale-" + std::to_string(getpid()) + "-" + c.name);
  std::filesystem::create_directories(locales);
  const std::string locale = std::string(c.language) + "." + c.charset;
  const std::string make = std::string("localedef --no-archive -i ") + c.language + " -f " + c.charset + " '" +
                           (locales / locale).string() + "' >/dev/null 2>&1";
  const int made = std::system(make.c_str());
  // localedef warns, with status 1, of what the charset lacks for the
  // language's own texts; the locale is made all the same.
  ASSERT_TRUE(std::filesystem::exists(locales / locale / "LC_CTYPE")) << make << ": status " << made;

  const hostage::fixtures::Scenario t = loadScenario("walkthrough");
  Streams streams;
  streams.environment = {"LOCPATH=" + locales.string(), "LC_ALL=" + locale};
  const Result result = run({}, {t.keys}, 0ms, Term::Xterm, streams);
  std::filesystem::remove_all(locales);
  EXPECT_TRUE(exitedWith(result, 0));
  const std::optional<std::string> expected = converted(t.expected, c.written);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(result.out, *expected);
}

INSTANTIATE_TEST_SUITE_P(Charsets, LocaleCharset,
                         ::testing::Values(CharsetCase{"Koi8U", "uk_UA", "KOI8-U", "KOI8-U"},
                                           CharsetCase{"EucJp", "ja_JP", "EUC-JP", "EUC-JP"},
                                           CharsetCase{"Latin1", "de_DE", "ISO-8859-1", "UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainMode, TermUnsetGivesTheSameTranscript) {
  const hostage::fixtures::Scenario t = loadScenario("walkthrough");
  const Result result = run({}, {t.keys}, 0ms, Term::Unset);
  EXPECT_TRUE(exitedWith(result, 0));
  EXPECT_EQ(result.out, t.expected);
}

// `hostage > transcript.txt` typed at a shell: the keys come from the
// terminal, which edits and echoes them there, and the transcript is the
// one keys from a pipe give, each typed line after its prompt.
TEST(PlainMode, KeysTypedOnATerminalGiveTheTranscriptOfPipedKeys) {
  const hostage::fixtures::Scenario t = loadScenario("walkthrough");
  std::string typed = t.keys;
  std::replace(typed.begin(), typed.end(), '\n', '\r');
  hostage::pty::ChildOptions options;
  options.argv = {HOSTAGE_PROGRAM};
  options.environment = environmentFor(Term::Xterm);
  options.typedAhead = typed;
  options.keepSlave = true;
  options.outputToPipe = true;
  hostage::pty::PtyChild child(options);
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  for (;;) {
    // The terminal's echo is read and dropped, so that it never stalls.
    pollfd fds[2] = {{child.output(), POLLIN, 0}, {child.master(), POLLIN, 0}};
    ASSERT_GT(poll(fds, 2, 1000), -1);
    char buffer[65536];
    if (fds[1].revents != 0 && ::read(child.master(), buffer, sizeof buffer) < 0 && errno != EAGAIN) break;
    if (fds[0].revents == 0) continue;
    const ssize_t count = ::read(child.output(), buffer, sizeof buffer);
    if (count == 0) break;
    if (count > 0) out.append(buffer, static_cast<std::size_t>(count));
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "still running after " << kRunLimit.count() << " s";
  }
  Result result;
  result.out = out;
  ASSERT_EQ(waitpid(child.pid(), &result.status, 0), child.pid());
  child.reaped();
  EXPECT_TRUE(exitedWith(result, 0));
  EXPECT_EQ(out, t.expected);
  termios after{};
  ASSERT_EQ(tcgetattr(child.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, child.modesAtStart().c_lflag);
}

struct EndOfInputCase {
  const char* name;
  std::string keys;
  // The output is the walkthrough's up to and including the first of these,
  std::string_view lastShown;
  // then this, which ends a row the game left open.
  std::string_view added = "";
};

std::string walkthroughWithoutLastKey() {
  std::string keys = loadScenario("walkthrough").keys;
  keys.pop_back();
  return keys;
}

class EndOfInputTest : public ::testing::TestWithParam<EndOfInputCase> {};

TEST_P(EndOfInputTest, EndsTheRunWhereItStands) {
  const std::string full = loadScenario("walkthrough").expected;
  const auto at = full.find(GetParam().lastShown);
  ASSERT_NE(at, std::string::npos);
  const Result result = play(GetParam().keys);
  EXPECT_TRUE(exitedWith(result, 0));
  EXPECT_EQ(result.out, full.substr(0, at + GetParam().lastShown.size()) + std::string(GetParam().added));
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Waits, EndOfInputTest,
                         ::testing::Values(
                             // The introduction and its blank line, then the wait for a key.
                             EndOfInputCase{"BeforeTheFirstKey", "", "выжить.\n\n"},
                             // The lock gives way, then the wait for the key before the ending.
                             EndOfInputCase{"InTheWaitAfterTheLock", walkthroughWithoutLastKey(), "поддался.\n"},
                             // At the first prompt: whoever reads next starts on a line of its own.
                             EndOfInputCase{"AtAPrompt", "\n", "\n? ", "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys come a line at a time: the wait for a key takes a whole line, and a
// last line is a command even without its line end.
struct SameRunCase {
  const char* name;
  // Written one after the other, with pauses between them.
  std::vector<std::string> pieces;
  // The keys that give the same run.
  std::string sameAs;
};

class SameRunTest : public ::testing::TestWithParam<SameRunCase> {};

TEST_P(SameRunTest, GivesTheTranscriptOfTheSameLinesWhole) {
  const Result expected = play(GetParam().sameAs);
  const Result result = run({}, GetParam().pieces, 100ms);
  EXPECT_TRUE(exitedWith(result, 0));
  EXPECT_EQ(result.out, expected.out);
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SameRunTest,
    ::testing::Values(SameRunCase{"LastCommandWithoutItsLineEnd", {"\nlook"}, "\nlook\n"},
                      SameRunCase{"ExitWithoutItsLineEnd", {"\nexit"}, "\nexit\n"},
                      SameRunCase{"LastLineInPieces", {"\nnorth\n", "lo", "ok"}, "\nnorth\nlook\n"},
                      SameRunCase{"WaitTakesTheWholeFirstLine", {"north\nlook\nexit\n"}, "\nlook\nexit\n"},
                      SameRunCase{"WaitTakesTheWholeFirstLineCrLf", {"north\r\nlook\r\nexit\r\n"}, "\nlook\nexit\n"},
                      SameRunCase{"WaitTakesAFirstLineInPieces", {"nor", "th\nexit\n"}, "\nexit\n"},
                      SameRunCase{"WaitsOnlyLineWithoutItsEnd", {"north"}, "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Burst, ThousandCommandsAtOnceAreAllTakenInOrder) {
  constexpr int kLooks = 1000;
  std::string keys = "\n";
  for (int i = 0; i < kLooks; ++i) keys += "look\n";
  keys += "exit\n";

  const Result result = play(keys);
  EXPECT_TRUE(exitedWith(result, 0));

  // The commands echoed, and how many Entrance descriptions came after each
  // one (the first count is the arrival, before any command).
  std::vector<std::string> commands;
  std::vector<int> descriptions{0};
  for (const std::string& line : hostage::fixtures::lines(result.out)) {
    if (line.starts_with("? ")) {
      commands.push_back(line);
      descriptions.push_back(0);
    } else if (line == kEntranceLine) {
      ++descriptions.back();
    }
  }
  std::vector<std::string> expectedCommands(kLooks, "? look");
  expectedCommands.push_back("? exit");
  std::vector<int> expectedDescriptions(kLooks + 1, 1);
  expectedDescriptions.push_back(0);
  EXPECT_EQ(commands, expectedCommands);
  EXPECT_EQ(descriptions, expectedDescriptions);
}

}  // namespace
