// The built program run as a shell runs it in a pipeline: keys through one
// pipe, the screen through another, standard error kept apart. Standard
// output is never a terminal here, so every run is in plain mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <termios.h>
#include <poll.h>
#include <spawn.h>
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
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "support/pty_child.hpp"
#include "support/scenario.hpp"
#include "support/write_all.hpp"

namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = 60s;
// The first line of the Entrance's description.
constexpr std::string_view kEntranceLine = "Прихожая. Возле шкафа находится входная дверь (door). На окнах решетки.";

enum class Term { Xterm, Unset };

struct Result {
  std::string out;
  std::string err;
  int status = -1;  // as waitpid gives it
};

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

::testing::AssertionResult exitedWith(const Result& result, int code) {
  if (WIFEXITED(result.status) && WEXITSTATUS(result.status) == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describeStatus(result.status) << ", stderr: " << result.err;
}

class Pipe {
 public:
  Pipe() {
    if (pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  int read() const { return fds_[0]; }
  int write() const { return fds_[1]; }
  void closeRead() { closeEnd(fds_[0]); }
  void closeWrite() { closeEnd(fds_[1]); }

 private:
  static void closeEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2];
};

// The test's own environment, but with the terminal type as asked and no
// locale: the program writes UTF-8 then, as the transcripts are.
std::vector<std::string> environmentFor(Term term) {
  hostage::pty::EnvironmentChanges changes = hostage::pty::localeFromLang(std::nullopt);
  changes["TERM"] = term == Term::Xterm ? std::optional<std::string>("xterm") : std::nullopt;
  return hostage::pty::environmentWith(changes);
}

// Where the program's standard input and output go instead of the pipes.
struct Streams {
  // Keys from this file rather than from the pipe.
  const char* inputFile = nullptr;
  // How that file is opened: only for writing, as `0>file` leaves it.
  int inputMode = O_RDONLY;
  // Standard input closed, as `<&-` leaves it.
  bool inputClosed = false;
  // Output to this file rather than to the pipe.
  const char* outputFile = nullptr;
  // How that file is opened: only for reading, as `1</dev/null` leaves it.
  int outputMode = O_WRONLY;
  // Nothing reads the output pipe: the program's first write breaks it.
  bool outputUnread = false;
  // Standard output closed, as `>&-` leaves it.
  bool outputClosed = false;
  // The program starts with SIGPIPE ignored, as some parents leave it.
  bool pipeSignalIgnored = false;
  // Added to the environment, as NAME=value.
  std::vector<std::string> environment = {};
};

// Writes `pieces` to the program's standard input, pausing `pause` between
// them, then closes it; keeps reading what the program writes meanwhile, so
// neither side can fill a pipe and stall the other.
Result run(const std::vector<std::string>& args, const std::vector<std::string>& pieces,
           std::chrono::milliseconds pause = 0ms, Term term = Term::Xterm, Streams streams = {}) {
  // A write to a program that has ended must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  Pipe in;
  Pipe out;
  Pipe err;
  if (streams.outputUnread) out.closeRead();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams.inputClosed) {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else if (streams.inputFile != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.inputFile, streams.inputMode, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in.read(), STDIN_FILENO);
  }
  if (streams.outputClosed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else if (streams.outputFile != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.outputFile, streams.outputMode, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out.write(), STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, err.write(), STDERR_FILENO);
  // The program gets SIGPIPE as a shell would give it, not ignored, unless
  // asked for.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  if (!streams.pipeSignalIgnored) sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argStrings{HOSTAGE_PROGRAM};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = environmentFor(term);
  envStrings.insert(envStrings.end(), streams.environment.begin(), streams.environment.end());
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, HOSTAGE_PROGRAM, &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start " HOSTAGE_PROGRAM ": ") + std::strerror(spawned));
  in.closeRead();
  out.closeWrite();
  err.closeWrite();

  std::thread writer([&] {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(pause);
      // False once the program has stopped reading: what it wrote is checked.
      if (!hostage::pty::writeAll(in.write(), pieces[i])) break;
    }
    in.closeWrite();
  });

  Result result;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  if (streams.outputFile != nullptr || streams.outputClosed) out.closeRead();
  pollfd fds[2] = {{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = out.read() >= 0 ? 2 : 1;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms || poll(fds, 2, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "still running after " << kRunLimit.count() << " s";
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  writer.join();
  while (waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
  }
  return result;
}

Result play(const std::string& keys) { return run({}, {keys}); }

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
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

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

void PrintTo(const EndOfInputCase& c, std::ostream* os) { *os << c.name; }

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

void PrintTo(const SameRunCase& c, std::ostream* os) { *os << c.name; }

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

constexpr std::string_view kVersionText =
    "hostage " HOSTAGE_EXPECTED_VERSION "\n"
    "Copyright (c) 2026 the hostage authors\n"
    "Released under the MIT License.\n";

// What a run said on standard error is one line, with nothing in it that a
// terminal would act on.
::testing::AssertionResult isOneCleanLine(const std::string& said) {
  if (!said.ends_with('\n') || std::count(said.begin(), said.end(), '\n') != 1) {
    return ::testing::AssertionFailure() << "not one line: " << said;
  }
  if (std::any_of(said.begin(), said.end() - 1, [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 0x20 || byte == 0x7f;
      })) {
    return ::testing::AssertionFailure() << "a control byte in: " << said;
  }
  return ::testing::AssertionSuccess();
}

enum class Answer { Usage, Version, Game, Refusal };

struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  Answer answer;
  // Must appear in what it says: stdout on success, stderr on a refusal.
  std::vector<std::string> mentions = {};
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

// How each command line is read is tested in tests/arguments_test.cpp; here
// the program answers a few of them.
class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, AnswersAndExits) {
  const ArgumentCase& c = GetParam();
  const Result result = run(c.args, {});
  const std::string& said = c.answer == Answer::Refusal ? result.err : result.out;
  for (const std::string& text : c.mentions) {
    EXPECT_NE(said.find(text), std::string::npos) << "no \"" << text << "\" in: " << said;
  }
  switch (c.answer) {
    case Answer::Usage: {
      static const Result help = run({"--help"}, {});
      EXPECT_EQ(result.out, help.out);
      break;
    }
    case Answer::Version:
      EXPECT_EQ(result.out, kVersionText);
      break;
    case Answer::Game:
      EXPECT_EQ(result.out, play("").out);
      break;
    case Answer::Refusal:
      ASSERT_TRUE(exitedWith(result, 2));
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(isOneCleanLine(result.err));
      return;
  }
  EXPECT_TRUE(exitedWith(result, 0));
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentTest,
    ::testing::Values(ArgumentCase{"Help", {"--help"}, Answer::Usage, {"Usage: hostage", "north", "inventory", "exit"}},
                      ArgumentCase{"ShortHelp", {"-h"}, Answer::Usage},
                      ArgumentCase{"Version", {"--version"}, Answer::Version},
                      ArgumentCase{"ShortVersion", {"-V"}, Answer::Version},
                      ArgumentCase{"EndOfOptionsAlone", {"--"}, Answer::Game},
                      ArgumentCase{"MisspeltOption", {"--helpp"}, Answer::Refusal, {"'--helpp'"}},
                      ArgumentCase{"EscapeInside", {"\x1b[31mred"}, Answer::Refusal, {"'?[31mred'"}},
                      ArgumentCase{"C1ControlInside", {"\x9b" "31mred\x85"}, Answer::Refusal, {"'?31mred?'"}},
                      ArgumentCase{"C1ControlInUtf8", {"\xc2\x9b" "31m\xc2\x85"}, Answer::Refusal, {"'?31m?'"}},
                      ArgumentCase{"CyrillicAndBrokenUtf8Stay", {"Жx\xd0"}, Answer::Refusal, {"'Жx\xd0'"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The language the program reads from its environment and its options: the
// game's, and that of its own words (here a refusal on standard error).
struct LanguageCase {
  const char* name;
  std::vector<std::string> environment;
  std::vector<std::string> args;
  std::string game;   // "ru" or "en"
  std::string words;  // "ru" or "en"
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, PlaysAndSpeaksInTheChosenLanguage) {
  const LanguageCase& c = GetParam();
  const hostage::fixtures::Scenario t = loadScenario("exit_at_once", c.game);
  const Result game = run(c.args, {t.keys}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(game, 0));
  EXPECT_EQ(game.out, t.expected);

  std::vector<std::string> wrong = c.args;
  wrong.push_back("extra");
  const Result refusal = run(wrong, {}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(refusal, 2));
  EXPECT_EQ(refusal.err, c.words == "en" ? "hostage: unexpected argument 'extra' (try --help)\n"
                                         : "hostage: лишний аргумент 'extra' (см. --help)\n");
  wrong.back() = "-x";
  const Result unknown = run(wrong, {}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(unknown, 2));
  EXPECT_EQ(unknown.err, c.words == "en" ? "hostage: unknown option '-x' (try --help)\n"
                                         : "hostage: неизвестный параметр '-x' (см. --help)\n");

  std::vector<std::string> help = c.args;
  help.push_back("--help");
  const Result usage = run(help, {}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(usage, 0));
  EXPECT_TRUE(usage.out.starts_with(c.words == "en" ? "Usage: hostage " : "Использование: hostage ")) << usage.out;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTest,
    ::testing::Values(
        LanguageCase{"NoLocale", {}, {}, "ru", "en"},
        LanguageCase{"Lang", {"LANG=en_US.UTF-8"}, {}, "en", "en"},
        LanguageCase{"LcMessages", {"LC_MESSAGES=en_GB.UTF-8"}, {}, "en", "en"},
        LanguageCase{"LcAll", {"LC_ALL=en_GB.UTF-8", "LANG=ru_RU.UTF-8"}, {}, "en", "en"},
        LanguageCase{"Language", {"LANGUAGE=en:ru", "LANG=de_DE.UTF-8"}, {}, "en", "en"},
        LanguageCase{"RussianLocale", {"LANG=ru_RU.UTF-8"}, {}, "ru", "ru"},
        LanguageCase{"CLocaleWithLanguage", {"LANGUAGE=en", "LC_ALL=C"}, {}, "ru", "en"},
        LanguageCase{"OptionOverARussianLocale", {"LANG=ru_RU.UTF-8"}, {"--lang=en"}, "en", "en"},
        LanguageCase{"ShortOptionOverAnEnglishLocale", {"LANG=en_US.UTF-8"}, {"-l", "ru"}, "ru", "ru"},
        // A language the game lacks: the game in its Russian original, the
        // program's words in their English one.
        LanguageCase{"GermanLocale", {"LANG=de_DE.UTF-8"}, {}, "ru", "en"},
        LanguageCase{"BrazilianLocale", {"LC_ALL=pt_BR", "LANG=ru_RU.UTF-8"}, {}, "ru", "en"},
        LanguageCase{"GermanList", {"LANGUAGE=de:pt_BR", "LANG=de_DE.UTF-8"}, {}, "ru", "en"},
        // The option's value in any case.
        LanguageCase{"UpperCaseOptionInAGermanLocale", {"LANG=de_DE.UTF-8"}, {"--lang=EN"}, "en", "en"},
        LanguageCase{"UpperCaseShortOption", {"LANG=pt_BR.UTF-8"}, {"-l", "RU"}, "ru", "ru"},
        LanguageCase{"CapitalisedOptionApart", {}, {"--lang", "En"}, "en", "en"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal names the option as it was typed.
TEST(LanguageOption, AnUnknownLanguageIsRefusedInTheLocalesWords) {
  const Result english = run({"--lang=de"}, {}, 0ms, Term::Xterm, {.environment = {"LANG=en_US.UTF-8"}});
  EXPECT_TRUE(exitedWith(english, 2));
  EXPECT_EQ(english.out, "");
  EXPECT_EQ(english.err, "hostage: unknown language 'de' for --lang: use ru or en\n");
  const Result short_ = run({"-l", "xx"}, {}, 0ms, Term::Xterm, {.environment = {"LANG=pt_BR.UTF-8"}});
  EXPECT_TRUE(exitedWith(short_, 2));
  EXPECT_EQ(short_.err, "hostage: unknown language 'xx' for -l: use ru or en\n");
  const Result russian = run({"-lde"}, {}, 0ms, Term::Xterm, {.environment = {"LANG=ru_RU.UTF-8"}});
  EXPECT_TRUE(exitedWith(russian, 2));
  EXPECT_EQ(russian.err, "hostage: неизвестный язык 'de' для -l: укажите ru или en\n");
  const Result missing = run({"-l"}, {}, 0ms, Term::Xterm, {.environment = {"LANG=ru_RU.UTF-8"}});
  EXPECT_TRUE(exitedWith(missing, 2));
  EXPECT_EQ(missing.err, "hostage: после -l нужен язык: ru или en\n");
}

// Output that cannot be written, or input that cannot be read, is a failure
// said in one line, never a success; a pipe whose reader has gone may end
// the program by SIGPIPE instead.
struct StreamFailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string keys;
  Streams streams;
  // 0: killed by SIGPIPE, without a word.
  int status;
  std::string mention = {};
};

void PrintTo(const StreamFailureCase& c, std::ostream* os) { *os << c.name; }

class StreamFailureTest : public ::testing::TestWithParam<StreamFailureCase> {};

TEST_P(StreamFailureTest, EndsTheRunAsAFailure) {
  const StreamFailureCase& c = GetParam();
  const Result result = run(c.args, {c.keys}, 0ms, Term::Xterm, c.streams);
  if (c.status == 0) {
    ASSERT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGPIPE) << describeStatus(result.status);
    EXPECT_EQ(result.err, "");
    return;
  }
  ASSERT_TRUE(exitedWith(result, c.status));
  EXPECT_TRUE(isOneCleanLine(result.err));
  EXPECT_NE(result.err.find(c.mention), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamFailureTest,
    ::testing::Values(
        StreamFailureCase{"HelpToAFullDisk", {"--help"}, "", {.outputFile = "/dev/full"}, 1,
                          "cannot write to standard output: No space left on device"},
        StreamFailureCase{"VersionToAFullDisk", {"-V"}, "", {.outputFile = "/dev/full"}, 1, "No space left on device"},
        StreamFailureCase{"GameToAFullDisk", {}, "\nnorth\nexit\n", {.outputFile = "/dev/full"}, 1,
                          "cannot write to standard output: No space left on device"},
        StreamFailureCase{"HelpToAPipeNobodyReads", {"--help"}, "", {.outputUnread = true}, 0},
        StreamFailureCase{"GameToAPipeNobodyReads", {}, "\nnorth\nexit\n", {.outputUnread = true}, 0},
        StreamFailureCase{"HelpToAPipeNobodyReadsWithSigpipeIgnored", {"--help"}, "",
                          {.outputUnread = true, .pipeSignalIgnored = true}, 1, "Broken pipe"},
        StreamFailureCase{"GameToAPipeNobodyReadsWithSigpipeIgnored", {}, "\nexit\n",
                          {.outputUnread = true, .pipeSignalIgnored = true}, 1, "Broken pipe"},
        StreamFailureCase{"GameWithTheOutputClosed", {}, "\nexit\n", {.outputClosed = true}, 1,
                          "Bad file descriptor"},
        // A device the program could open for writing, had it not to honour
        // the descriptor's own access.
        StreamFailureCase{"GameToAnOutputOpenOnlyForReading", {}, "\nexit\n",
                          {.outputFile = "/dev/null", .outputMode = O_RDONLY}, 1, "Bad file descriptor"},
        StreamFailureCase{"KeysFromADirectory", {}, "", {.inputFile = "/"}, 1, "standard input"},
        StreamFailureCase{"GameWithTheInputClosed", {}, "", {.inputClosed = true}, 1, "standard input is closed"},
        StreamFailureCase{"KeysFromAFileOpenOnlyForWriting", {}, "", {.inputFile = "/dev/null", .inputMode = O_WRONLY},
                          1, "standard input is open only for writing"},
        // Said in the words of a Russian locale.
        StreamFailureCase{"GameToAFullDiskInRussian", {}, "\nexit\n",
                          {.outputFile = "/dev/full", .environment = {"LANG=ru_RU.UTF-8"}}, 1,
                          "не удаётся записать в стандартный вывод: на устройстве не осталось места"},
        StreamFailureCase{"KeysFromADirectoryInRussian", {}, "",
                          {.inputFile = "/", .environment = {"LANG=ru_RU.UTF-8"}}, 1,
                          "не удаётся прочитать стандартный ввод: это каталог"},
        StreamFailureCase{"GameWithTheInputClosedInRussian", {}, "",
                          {.inputClosed = true, .environment = {"LANG=ru_RU.UTF-8"}}, 1, "стандартный ввод закрыт"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
