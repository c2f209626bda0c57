/*
 * Checks how parseArguments reads a command line, with no process started. Each row of the table
 * gives the arguments and the result expected of them, and one parameterized test builds an argv
 * from the row, parses it and compares the fields. Members that a row leaves out take defaults,
 * and most of these are compared too, so a short row still claims that nothing else was reported.
 * The rows share no state and may stand in any order.
 */
#include "posix/arguments.hpp"
#include "support/named_case.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace hostage {
namespace {

using cases::PrintTo;

struct ArgumentCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only what
  // GoogleTest allows there, such as letters and digits.
  const char* name;
  // What follows the program's name; the test puts "hostage" in front itself.
  std::vector<const char*> args;
  Request request;
  // The argument a refusal names.
  std::string_view wrong = {};
  // Compared for every request, a refusal included: nullopt claims that no language was taken from
  // the line, not that the row does not care.
  std::optional<Language> language = std::nullopt;
  // The default serves the rows where a plain word is refused. It has no bearing on a row that
  // plays or answers, since the test looks at it only after a refusal.
  Refusal refusal = Refusal::UnexpectedArgument;
  // The option an unknown language was given to, as typed.
  std::string_view option = {};
};

class ParseArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ParseArgumentsTest, ReadsTheCommandLine) {
  const ArgumentCase& c = GetParam();
  // Stands where the system puts the program's name. With {"-l", "en"} the parser gets three
  // pointers, and the first of them must not be taken for a word.
  std::vector<const char*> argv{"hostage"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // The vector has no null pointer after its last argument, unlike the argv of main, so the count
  // alone tells where the line ends.
  const Arguments arguments = parseArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(arguments.request, c.request);
  // Checked for successes as well: {"extra", "--help"} asks for help, and the word passed over on
  // the way must not be left here as a complaint.
  EXPECT_EQ(arguments.wrong, c.wrong);
  EXPECT_EQ(arguments.language, c.language);
  // Only a refusal gives these two a meaning. Among refusals, the option is expected to be empty
  // unless the language was an unknown one: {"--lang"} alone names the option in `wrong`, while
  // {"--lang=de"} puts "de" there and "--lang" in `option`.
  if (c.request == Request::Refuse) {
    EXPECT_EQ(arguments.refusal, c.refusal);
    EXPECT_EQ(arguments.option, c.option);
  }
}

// The rows fix what wins when a line holds several things. The first fault is the one reported:
// {"-x", "extra"} names "-x", and {"extra", "-x"} names "extra". Reading goes on after a fault,
// since {"-xh"} still gives help and {"-xlen"} is refused whole yet yields English from its tail.
// An option that wants a language takes the next argument whatever it looks like, so in {"-l",
// "-h"} the "-h" is a bad language and no call for help. A new option should get a row for each
// such meeting.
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
                                   Refusal::UnknownLanguage, "-l"},
                      ArgumentCase{"LanguageWithHelp", {"--help", "--lang=en"}, Request::Help, {}, Language::English},
                      ArgumentCase{"LanguageAfterTheEndOfOptions", {"--", "--lang=en"}, Request::Refuse, "--lang=en"},
                      // The language in any case.
                      ArgumentCase{"UpperCaseLanguage", {"--lang=EN"}, Request::Play, {}, Language::English},
                      ArgumentCase{"MixedCaseLanguage", {"--lang", "rU"}, Request::Play, {}, Language::Russian},
                      ArgumentCase{"ShortUpperCaseLanguage", {"-l", "RU"}, Request::Play, {}, Language::Russian},
                      ArgumentCase{"ShortJoinedCapitalisedLanguage", {"-lEn"}, Request::Play, {}, Language::English},
                      // A language the game has not, or none at all; the refusal
                      // names the option as it was typed.
                      ArgumentCase{"UnknownLanguage", {"--lang=de"}, Request::Refuse, "de", {}, Refusal::UnknownLanguage,
                                   "--lang"},
                      ArgumentCase{"UnknownLanguageApart", {"--lang", "de"}, Request::Refuse, "de", {},
                                   Refusal::UnknownLanguage, "--lang"},
                      ArgumentCase{"ShortUnknownLanguage", {"-l", "DE"}, Request::Refuse, "DE", {},
                                   Refusal::UnknownLanguage, "-l"},
                      ArgumentCase{"ShortJoinedUnknownLanguage", {"-lde"}, Request::Refuse, "de", {},
                                   Refusal::UnknownLanguage, "-l"},
                      ArgumentCase{"LocaleForALanguage", {"--lang=en_US"}, Request::Refuse, "en_US", {},
                                   Refusal::UnknownLanguage, "--lang"},
                      ArgumentCase{"EmptyLanguage", {"--lang="}, Request::Refuse, "", {}, Refusal::UnknownLanguage,
                                   "--lang"},
                      ArgumentCase{"LanguageMissing", {"--lang"}, Request::Refuse, "--lang", {}, Refusal::MissingLanguage},
                      ArgumentCase{"ShortLanguageMissing", {"-l"}, Request::Refuse, "-l", {}, Refusal::MissingLanguage},
                      ArgumentCase{"LanguageMisspelt", {"--language=en"}, Request::Refuse, "--language=en", {},
                                   Refusal::UnknownOption},
                      ArgumentCase{"UnknownLanguageBeforeAWord", {"--lang=xx", "extra"}, Request::Refuse, "xx", {},
                                   Refusal::UnknownLanguage, "--lang"},
                      // Help wins over a bad language too.
                      ArgumentCase{"HelpAfterAnUnknownLanguage", {"--lang=xx", "-h"}, Request::Help}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hostage
