// What the program answers on its command line, in which language, and how
// a run ends when its standard streams fail: the program in a pipeline
// (cli/piped_run.hpp).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/piped_run.hpp"
#include "support/named_case.hpp"
#include "support/scenario.hpp"

namespace {

using hostage::cases::PrintTo;

using namespace hostage::cli;
using hostage::fixtures::loadScenario;

// Compared with the whole of standard output, so an added line or a lost line end fails the test.
// The version is a macro set by the build and has to be a string literal, as it is joined to its
// neighbours.
constexpr std::string_view kVersionText =
    "hostage " HOSTAGE_EXPECTED_VERSION "\n"
    "Copyright (c) 2026 the hostage authors\n"
    "Released under the MIT License.\n";

// What a run said on standard error is one line, with nothing in it that a
// terminal would act on.
::testing::AssertionResult isOneCleanLine(const std::string& said) {
  // Both halves are needed: "a\nb" has one line end but not at its end, and "a\nb\n" ends well but
  // has two. Empty text fails the first half, which also keeps `end() - 1` below within the
  // string.
  if (!said.ends_with('\n') || std::count(said.begin(), said.end(), '\n') != 1) {
    return ::testing::AssertionFailure() << "not one line: " << said;
  }
  // The last byte is left out because it is the line end, itself below 0x20. The cast matters
  // where char is signed: a Cyrillic byte such as 0xD0 would be negative there and pass for a
  // control. Bytes from 0x80 up are let through, so the C1 controls are left to the `mentions` of
  // their own rows.
  if (std::any_of(said.begin(), said.end() - 1, [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 0x20 || byte == 0x7f;
      })) {
    return ::testing::AssertionFailure() << "a control byte in: " << said;
  }
  return ::testing::AssertionSuccess();
}

// Chooses which output the answer is held against; a refusal also changes the exit status
// expected, from 0 to 2, and the stream that is searched.
enum class Answer { Usage, Version, Game, Refusal };

struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  Answer answer;
  // Must appear in what it says: stdout on success, stderr on a refusal.
  std::vector<std::string> mentions = {};
};

// How each command line is read is tested in tests/arguments_test.cpp; here
// the program answers a few of them.
class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, AnswersAndExits) {
  const ArgumentCase& c = GetParam();
  const Result result = run(c.args, {});
  // A refusal has to leave standard output empty, so its words are looked for on the other stream.
  const std::string& said = c.answer == Answer::Refusal ? result.err : result.out;
  for (const std::string& text : c.mentions) {
    EXPECT_NE(said.find(text), std::string::npos) << "no \"" << text << "\" in: " << said;
  }
  switch (c.answer) {
    case Answer::Usage: {
      // Run once and kept for the later rows of this kind. For "--help" itself this compares two
      // runs of the same command, so what the text says is checked only by that row's `mentions`;
      // for "-h" it proves that both spellings answer alike.
      static const Result help = run({"--help"}, {});
      EXPECT_EQ(result.out, help.out);
      break;
    }
    case Answer::Version:
      EXPECT_EQ(result.out, kVersionText);
      break;
    case Answer::Game:
      // The transcript to match is taken from a fresh game given no input, so a change of the
      // game's text needs no change here.
      EXPECT_EQ(result.out, play("").out);
      break;
    case Answer::Refusal:
      // A wrong status ends the test at once, as the output of some other outcome would only add
      // noise.
      ASSERT_TRUE(exitedWith(result, 2));
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(isOneCleanLine(result.err));
      // Leaves before the checks after the switch, which want status 0 and a silent standard
      // error.
      return;
  }
  EXPECT_TRUE(exitedWith(result, 0));
  EXPECT_EQ(result.err, "");
}

// The C1 literals are split after "\x9b" because a hex escape takes every hex digit that follows,
// and "31" would join it. The bytes C2 9B are one character and give one '?', as the single byte
// 9B does. In "Жx\xd0" the letter is D0 96: its second byte lies in the C1 range but only
// continues the letter, so it stays, and so does the lone D0 at the end, which is outside that
// range.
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
  // Entries in the form NAME=value, handed to each run of the case, so that the game, both
  // refusals and the help all see the same locale.
  std::vector<std::string> environment;
  std::vector<std::string> args;
  // Kept apart from `words` because the two can differ: with LANGUAGE=en and LC_ALL=C the game is
  // in Russian and the refusal in English. It also selects which recording of the scenario is
  // loaded.
  std::string game;   // "ru" or "en"
  std::string words;  // "ru" or "en"
};

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, PlaysAndSpeaksInTheChosenLanguage) {
  const LanguageCase& c = GetParam();
  const hostage::fixtures::Scenario t = loadScenario("exit_at_once", c.game);
  // The scenario supplies both the keys and the full output expected, so a game in the wrong
  // language fails on its text.
  const Result game = run(c.args, {t.keys}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(game, 0));
  EXPECT_EQ(game.out, t.expected);

  // The faulty word goes after the case's own options, so {"-l", "ru"} becomes {"-l", "ru",
  // "extra"} and the language is still chosen by the option even though the line is refused.
  std::vector<std::string> wrong = c.args;
  wrong.push_back("extra");
  const Result refusal = run(wrong, {}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(refusal, 2));
  EXPECT_EQ(refusal.err, c.words == "en" ? "hostage: unexpected argument 'extra' (try --help)\n"
                                         : "hostage: лишний аргумент 'extra' (см. --help)\n");
  // Replaces "extra" and adds nothing: with both on the line, the first fault would be reported
  // and this message never seen.
  wrong.back() = "-x";
  const Result unknown = run(wrong, {}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(unknown, 2));
  EXPECT_EQ(unknown.err, c.words == "en" ? "hostage: unknown option '-x' (try --help)\n"
                                         : "hostage: неизвестный параметр '-x' (см. --help)\n");

  // Starts again from the case's arguments, without the "-x". Help would win over it anyway, but
  // here only the language of the answer is in question.
  std::vector<std::string> help = c.args;
  help.push_back("--help");
  const Result usage = run(help, {}, 0ms, Term::Xterm, {.environment = c.environment});
  EXPECT_TRUE(exitedWith(usage, 0));
  EXPECT_TRUE(usage.out.starts_with(c.words == "en" ? "Usage: hostage " : "Использование: hostage ")) << usage.out;
}

// Several rows set two sources against each other to fix which one counts. LC_ALL=pt_BR beside
// LANG=ru_RU.UTF-8 gives English words, so an unsupported LC_ALL does not fall through to LANG.
// LANGUAGE=en:ru wins over a German LANG, and an option wins over the locale for both the game and
// the words.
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
  // The value refused cannot choose the language of the refusal, so the locale does: English here,
  // Russian for the same "de" further down.
  const Result english = run({"--lang=de"}, {}, 0ms, Term::Xterm, {.environment = {"LANG=en_US.UTF-8"}});
  EXPECT_TRUE(exitedWith(english, 2));
  EXPECT_EQ(english.out, "");
  EXPECT_EQ(english.err, "hostage: unknown language 'de' for --lang: use ru or en\n");
  // A Brazilian locale has no words of its own and gets the English ones. The message has to say
  // "-l", not the long name.
  const Result short_ = run({"-l", "xx"}, {}, 0ms, Term::Xterm, {.environment = {"LANG=pt_BR.UTF-8"}});
  EXPECT_TRUE(exitedWith(short_, 2));
  EXPECT_EQ(short_.err, "hostage: unknown language 'xx' for -l: use ru or en\n");
  // Joined in one argument, "-lde" must still be reported as the value 'de' and the option -l.
  const Result russian = run({"-lde"}, {}, 0ms, Term::Xterm, {.environment = {"LANG=ru_RU.UTF-8"}});
  EXPECT_TRUE(exitedWith(russian, 2));
  EXPECT_EQ(russian.err, "hostage: неизвестный язык 'de' для -l: укажите ru или en\n");
  // With nothing after the option there is no value to quote, so the message is a different one
  // and names the option alone.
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
  // Fed to standard input; empty where the run is to fail before or at its first read, or never
  // plays.
  std::string keys;
  // Says what is wrong with the streams, and also carries the environment for the rows in Russian.
  Streams streams;
  // 0: killed by SIGPIPE, without a word.
  int status;
  // A part of the line expected on standard error; the rows that die by SIGPIPE leave it out, as
  // the test returns before it is looked for.
  std::string mention = {};
};

class StreamFailureTest : public ::testing::TestWithParam<StreamFailureCase> {};

TEST_P(StreamFailureTest, EndsTheRunAsAFailure) {
  const StreamFailureCase& c = GetParam();
  const Result result = run(c.args, {c.keys}, 0ms, Term::Xterm, c.streams);
  // Zero is free to mark death by a signal because no row here expects success. The status must be
  // tested as a signal first, since WTERMSIG has a meaning only when WIFSIGNALED holds.
  if (c.status == 0) {
    ASSERT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGPIPE) << describeStatus(result.status);
    EXPECT_EQ(result.err, "");
    return;
  }
  ASSERT_TRUE(exitedWith(result, c.status));
  // Holds for each failure that is reported, in Russian too: one line, however many writes failed
  // on the way.
  EXPECT_TRUE(isOneCleanLine(result.err));
  EXPECT_NE(result.err.find(c.mention), std::string::npos) << result.err;
}

// Each row breaks one stream in one way, and the system's error shows which. Writes to /dev/full
// fail with ENOSPC. A pipe without a reader raises SIGPIPE, but once that signal is ignored the
// write fails with EPIPE instead, so the same command ends with status 1 and "Broken pipe".
// /dev/null opened with O_RDONLY refuses writes with EBADF, like a closed descriptor.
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
