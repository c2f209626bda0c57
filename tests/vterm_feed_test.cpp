// The tests' terminal shows what a terminal shows however its reads cut the
// program's output: a character whose bytes come in two reads is still one
// character.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/memory_terminal.hpp"

namespace hostage::testing {
namespace {

// Two rows as the game writes them: a spaced Cyrillic title, and a prompt
// with characters of two, three and four bytes.
constexpr std::string_view kOutput =
    "\x1b[H                          З А Л О Ж Н И К  Н А  Д Н Е\x1b[K\r\n? Ё€𐍈x\x1b[K";

std::string shown(const MemoryTerminal& terminal) { return terminal.rowText(0) + '\n' + terminal.rowText(1); }

TEST(MemoryTerminal, ShowsTheSameRowsWhereverItsInputIsCut) {
  MemoryTerminal whole(25, 80);
  whole.feed(kOutput);
  ASSERT_EQ(shown(whole), "                          З А Л О Ж Н И К  Н А  Д Н Е\n? Ё€𐍈x");
  for (std::size_t first = 0; first <= kOutput.size(); ++first) {
    for (std::size_t second = first; second <= kOutput.size(); ++second) {
      MemoryTerminal cut(25, 80);
      cut.feed(kOutput.substr(0, first));
      cut.feed(kOutput.substr(first, second - first));
      cut.feed(kOutput.substr(second));
      ASSERT_EQ(shown(cut), shown(whole)) << "cut at " << first << " and " << second;
    }
  }
}

}  // namespace
}  // namespace hostage::testing
