/*
 * Checks the text the program writes in its own messages: how typed input is quoted back, and how
 * a count is put into words. Each table row pairs an input with its exact expected output, and one
 * comparison runs for each row. The rows share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "posix/words_out.hpp"
#include "support/named_case.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage {
namespace {

using cases::PrintTo;

struct PrintableCase {
  const char* name;
  std::string typed;
  std::string shown;
};


class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, QuotesWhatWasTypedWithNothingATerminalActsOn) {
  const PrintableCase& c = GetParam();
  EXPECT_EQ(printable(c.typed), c.shown);
}

// A well-formed character stays whole unless it is a control, which becomes one '?' however many
// bytes it has: 0xc2 0x9b gives a single mark. Stray bytes are judged alone, so in a cut 0xe2 0x80
// the first stays and the second is replaced. "\x9b" and "2J" are separate literals because a hex
// escape would take the 2 as another digit. Names become part of the test names, so they must be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Printable, PrintableTest,
    ::testing::Values(
        PrintableCase{"Plain", "--lang=de", "--lang=de"},
        PrintableCase{"EscapeSequence", "\x1b[2J--x", "?[2J--x"},
        PrintableCase{"BellTabAndDelete", "a\a\t\x7f", "a???"},
        PrintableCase{"C1AsAByte", "a\x9b" "2J", "a?2J"},
        PrintableCase{"C1InUtf8", "a\xc2\x9b" "2J", "a?2J"},
        PrintableCase{"NoBreakSpaceInUtf8Stays", "a\xc2\xa0z", "a\xc2\xa0z"},
        PrintableCase{"CyrillicStays", "\xd0\xb4\xd0\xb0", "\xd0\xb4\xd0\xb0"},
        // The dash's last two bytes, 0x80 and 0x94, are C1 values alone.
        PrintableCase{"ContinuationBytesOfACharacterStay", "\xe2\x80\x94", "\xe2\x80\x94"},
        PrintableCase{"FourBytes", "\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
        PrintableCase{"CutAtTheEnd", "a\xe2\x80", "a\xe2?"},
        PrintableCase{"CutBeforeAnotherCharacter", "\xe2\x80z", "\xe2?z"},
        // An overlong form or a surrogate is no character: its bytes are
        // judged one by one.
        PrintableCase{"OverlongControl", "\xe0\x80\x9b", "\xe0??"},
        PrintableCase{"Surrogate", "\xed\xa0\x80", "\xed\xa0?"},
        PrintableCase{"LoneContinuation", "\x85x", "?x"}),
    [](const ::testing::TestParamInfo<PrintableCase>& info) { return std::string(info.param.name); });

// The program counts the terminal's columns and rows in its own words.
TEST(Counted, TakesTheFormOfTheCountInEachLanguage) {
  // Russian goes by the last two digits before the last one: 21 takes the form of 1, but 11 and
  // 111 take that of 5.
  const struct {
    const words::ProgramWords& words;
    int count;
    std::string said;
  } cases[] = {
      {words::kEnglish, 1, "1 column"},     {words::kEnglish, 2, "2 columns"},    {words::kEnglish, 21, "21 columns"},
      {words::kEnglish, 0, "0 columns"},    {words::kRussian, 1, "1 столбец"},    {words::kRussian, 2, "2 столбца"},
      {words::kRussian, 4, "4 столбца"},    {words::kRussian, 5, "5 столбцов"},   {words::kRussian, 11, "11 столбцов"},
      {words::kRussian, 12, "12 столбцов"}, {words::kRussian, 14, "14 столбцов"}, {words::kRussian, 21, "21 столбец"},
      {words::kRussian, 23, "23 столбца"},  {words::kRussian, 79, "79 столбцов"}, {words::kRussian, 111, "111 столбцов"},
      {words::kRussian, 0, "0 столбцов"},
  };
  for (const auto& c : cases) {
    // The noun comes from the same language's words as the rule that picks its form.
    EXPECT_EQ(testing::utf8(words::counted(c.words, c.count, c.words.column)), c.said) << c.count;
  }
}

}  // namespace
}  // namespace hostage
