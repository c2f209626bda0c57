/*
 * Checks how a command line is turned into a request, without starting the program. Each row of
 * one table gives the arguments and the outcome expected from them; a single test body puts a
 * program name in front, calls parseArguments and compares the fields of the result. The rows
 * share no state, so they can run in any order. Many of them pin down precedence: which of several
 * options wins, which of several mistakes is reported, and what "--" changes.
 */
#include "posix/arguments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace hostage {
namespace {

// One row of the table. It is an aggregate filled in by position, so the order of the fields
// matters: a row that sets a later field writes {} for the earlier ones it leaves at their empty
// value.
struct ArgumentCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  // The arguments without the program's name, which the test body adds.
  std::vector<const char*> args;
  Request request;
  // The argument a refusal names.
  std::string_view wrong = {};
  // Compared for refusals and help as well: "-xlen" is refused for its x, yet still reports
  // English.
  std::optional<Language> language = std::nullopt;
  // Looked at only when the request is Refuse. The default suits a stray word, so those rows leave
  // it out.
  Refusal refusal = Refusal::UnexpectedArgument;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArgumentCase. A failure then shows the row's name instead of the raw bytes of the struct.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class ParseArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ParseArgumentsTest, ReadsTheCommandLine) {
  const ArgumentCase& c = GetParam();
  // Stands where argv[0] would. No null pointer is put after the last argument, so the parser has
  // to stop by the count: {"--lang"} gives a count of 2, and the missing language must be noticed
  // from that alone.
  std::vector<const char*> argv{"hostage"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const Arguments arguments = parseArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(arguments.request, c.request);
  // Compared by content and for every request, so a run that is not refused must leave it empty,
  // even when help overrides an earlier mistake. An empty view equals "", so the rows for an empty
  // argument or language are told apart by their refusal.
  EXPECT_EQ(arguments.wrong, c.wrong);
  EXPECT_EQ(arguments.language, c.language);
  // For other requests the reason for a refusal is left unchecked.
  if (c.request == Request::Refuse) {
    EXPECT_EQ(arguments.refusal, c.refusal);
  }
}

// With several mistakes the first is named: {"--lang=xx", "extra"} reports "xx". An option that
// needs a language takes the next argument whatever it looks like, so in {"-l", "-h"} the "-h" is
// a bad language and no call for help.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseArgumentsTest,
    ::testing::Values(ArgumentCase{"None", {}, Request::Play},
                      ArgumentCase{"Help", {"--help"}, Request::Help},
                      ArgumentCase{"ShortHelp", {"-h"}, Request::Help},
                      ArgumentCase{"Version", {"--version"}, Request::Version},
                      ArgumentCase{"ShortVersion", {"-V"}, Request::Version},
                      // The first of the two wins, in a bundle too.
                      ArgumentCase{"VersionThenHelp", {"--version", "--help"}, Request::Version},
                      ArgumentCase{"HelpThenVersion", {"--help", "-V"}, Request::Help},
                      ArgumentCase{"BundledVersionThenHelp", {"-Vh"}, Request::Version},
                      ArgumentCase{"BundledHelpThenVersion", {"-hV"}, Request::Help},
                      // Either wins over anything else.
                      ArgumentCase{"HelpAfterAWord", {"extra", "--help"}, Request::Help},
                      ArgumentCase{"HelpBeforeAWord", {"--help", "extra"}, Request::Help},
                      ArgumentCase{"VersionAfterAnUnknownOption", {"--helpp", "-V"}, Request::Version},
                      ArgumentCase{"HelpInABundleWithAnUnknownOption", {"-xh"}, Request::Help},
                      // Only the first "--" ends the options; what follows is a word.
                      ArgumentCase{"EndOfOptionsAlone", {"--"}, Request::Play},
                      ArgumentCase{"EndOfOptionsTwice", {"--", "--"}, Request::Refuse, "--"},
                      ArgumentCase{"HelpAfterTheEndOfOptions", {"--", "--help"}, Request::Refuse, "--help"},
                      ArgumentCase{"ShortHelpAfterTheEndOfOptions", {"--", "-h"}, Request::Refuse, "-h"},
                      ArgumentCase{"WordAfterTheEndOfOptions", {"--", "extra"}, Request::Refuse, "extra"},
                      // An option the game has not; "-" alone is a word.
                      ArgumentCase{"ShortOption", {"-x"}, Request::Refuse, "-x", {}, Refusal::UnknownOption},
                      ArgumentCase{"UnknownLetterBeforeALanguage", {"-xlen"}, Request::Refuse, "-xlen",
                                   Language::English, Refusal::UnknownOption},
                      ArgumentCase{"MisspeltOption", {"--helpp"}, Request::Refuse, "--helpp", {}, Refusal::UnknownOption},
                      ArgumentCase{"OptionAfterAWord", {"extra", "-x"}, Request::Refuse, "extra"},
                      ArgumentCase{"WordAfterAnOption", {"-x", "extra"}, Request::Refuse, "-x", {},
                                   Refusal::UnknownOption},
                      ArgumentCase{"Dash", {"-"}, Request::Refuse, "-"},
                      ArgumentCase{"Word", {"extra"}, Request::Refuse, "extra"},
                      ArgumentCase{"TwoArguments", {"extra", "more"}, Request::Refuse, "extra"},
                      ArgumentCase{"EmptyArgument", {""}, Request::Refuse, ""},
                      // The language, in each of its forms; the last one counts.
                      ArgumentCase{"LanguageJoined", {"--lang=en"}, Request::Play, {}, Language::English},
                      ArgumentCase{"LanguageApart", {"--lang", "ru"}, Request::Play, {}, Language::Russian},
                      ArgumentCase{"ShortLanguageApart", {"-l", "en"}, Request::Play, {}, Language::English},
                      ArgumentCase{"ShortLanguageJoined", {"-len"}, Request::Play, {}, Language::English},
                      ArgumentCase{"LanguageAtABundlesEnd", {"-hl", "en"}, Request::Help, {}, Language::English},
                      ArgumentCase{"LastLanguageCounts", {"-l", "en", "--lang=ru"}, Request::Play, {}, Language::Russian},
                      ArgumentCase{"LanguageNamedLikeAnOption", {"-l", "-h"}, Request::Refuse, "-h", {},
                                   Refusal::UnknownLanguage},
                      ArgumentCase{"LanguageWithHelp", {"--help", "--lang=en"}, Request::Help, {}, Language::English},
                      ArgumentCase{"LanguageAfterTheEndOfOptions", {"--", "--lang=en"}, Request::Refuse, "--lang=en"},
                      // A language the game has not, or none at all.
                      ArgumentCase{"UnknownLanguage", {"--lang=de"}, Request::Refuse, "de", {}, Refusal::UnknownLanguage},
                      ArgumentCase{"LocaleForALanguage", {"--lang=en_US"}, Request::Refuse, "en_US", {},
                                   Refusal::UnknownLanguage},
                      ArgumentCase{"EmptyLanguage", {"--lang="}, Request::Refuse, "", {}, Refusal::UnknownLanguage},
                      ArgumentCase{"UpperCaseLanguage", {"-lEN"}, Request::Refuse, "EN", {}, Refusal::UnknownLanguage},
                      ArgumentCase{"LanguageMissing", {"--lang"}, Request::Refuse, "--lang", {}, Refusal::MissingLanguage},
                      ArgumentCase{"ShortLanguageMissing", {"-l"}, Request::Refuse, "-l", {}, Refusal::MissingLanguage},
                      ArgumentCase{"LanguageMisspelt", {"--language=en"}, Request::Refuse, "--language=en", {},
                                   Refusal::UnknownOption},
                      ArgumentCase{"UnknownLanguageBeforeAWord", {"--lang=xx", "extra"}, Request::Refuse, "xx", {},
                                   Refusal::UnknownLanguage},
                      // Help wins over a bad language too.
                      ArgumentCase{"HelpAfterAnUnknownLanguage", {"--lang=xx", "-h"}, Request::Help}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hostage
