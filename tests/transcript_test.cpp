// Whole runs replayed from tests/data, every scenario there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/console.hpp"
#include "console/cp866.hpp"
#include "game/game.hpp"
#include "game/language.hpp"
#include "game/texts_english.hpp"
#include "game/texts_russian.hpp"
#include "support/played_game.hpp"
#include "support/scenario.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage {
namespace {

// The rows that differ, with a little context: "-" expected, "+" shown.
std::string diff(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  const std::size_t n = expected.size();
  const std::size_t m = actual.size();
  // Longest common subsequence from each pair of positions to the end.
  std::vector<std::vector<std::uint32_t>> common(n + 1, std::vector<std::uint32_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1
                                              : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  struct Line {
    char mark;
    std::size_t row;  // in the expected rows for ' ' and '-', in the shown rows for '+'
    const std::string* text;
  };
  std::vector<Line> script;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && expected[i] == actual[j]) {
      script.push_back({' ', i, &expected[i]});
      ++i;
      ++j;
    } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
      script.push_back({'+', j, &actual[j]});
      ++j;
    } else {
      script.push_back({'-', i, &expected[i]});
      ++i;
    }
  }
  constexpr std::size_t kContext = 3;
  std::ostringstream out;
  std::size_t lastShown = 0;
  bool anyShown = false;
  for (std::size_t k = 0; k < script.size(); ++k) {
    bool near = false;
    for (std::size_t d = k >= kContext ? k - kContext : 0; d <= std::min(k + kContext, script.size() - 1); ++d) {
      near = near || script[d].mark != ' ';
    }
    if (!near) continue;
    if (anyShown && k != lastShown + 1) out << "...\n";
    out << script[k].mark << ' ' << script[k].row + 1 << ": [" << *script[k].text << "]\n";
    lastShown = k;
    anyShown = true;
  }
  return out.str();
}

class Transcript : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(Transcript, ShowsTheExpectedRows) {
  const auto& [name, language] = GetParam();
  const fixtures::Scenario scenario = fixtures::loadScenario(name, language);
  SCOPED_TRACE(scenario.description);
  const testing::PlayedGame run = testing::playGame(scenario.keys, *languageNamed(language));
  const std::vector<std::string> expected = scenario.expectedRows();
  EXPECT_EQ(run.status, 0);
  if (run.rows != expected) {
    ADD_FAILURE() << name << " (" << language << "): " << expected.size() << " rows expected, " << run.rows.size()
                  << " shown (row numbers: - expected, + shown)\n"
                  << diff(expected, run.rows);
  }
}

// A full screen that shows the plain lines beside it, as a page's text view
// does, each command typed in two goes with a wait before each: the lines
// are the plain transcript's rows, and every wait says whether a command
// line is being typed (exactly when the lines end in its open prompt) and
// what it holds so far.
TEST_P(Transcript, TheLinesBesideAFullScreenAreThePlainRows) {
  const auto& [name, language] = GetParam();
  const fixtures::Scenario scenario = fixtures::loadScenario(name, language);
  std::vector<std::string> reads;
  std::vector<std::string> halves;
  for (const std::string& line : scenario.keyLines()) {
    const std::string half = line.substr(0, line.size() / 2);
    for (const std::string& part : {half, line.substr(half.size()) + '\r'}) {
      if (part.empty()) continue;
      reads.emplace_back();  // a pause: the game waits here
      reads.push_back(part);
    }
    if (!line.empty()) halves.push_back(half);  // one for each prompt
  }
  TerminalSetup setup = testing::ScriptedTerminal::fullScreenSetup();
  setup.textView = true;
  testing::ScriptedTerminal terminal(reads, setup);
  Console console(terminal);
  EXPECT_EQ(runGame(console, *languageNamed(language)), 0);

  std::string lines;
  // What each command line held at the waits after its first half.
  std::vector<std::string> typedAtWaits;
  for (const testing::ScriptedTerminal::LinesWrite& write : terminal.linesWrites()) {
    lines += write.lines;
    const bool promptOpen = lines.ends_with("\n? ");
    EXPECT_EQ(write.typed.has_value(), promptOpen) << "after " << std::count(lines.begin(), lines.end(), '\n') << " lines";
    if (!write.typed) continue;
    if (write.lines.ends_with("? ")) {
      EXPECT_EQ(*write.typed, "") << "a new prompt";
      typedAtWaits.emplace_back();
    } else if (!write.typed->empty()) {
      ASSERT_FALSE(typedAtWaits.empty()) << "typed before any prompt";
      typedAtWaits.back() = *write.typed;
    }
  }
  EXPECT_EQ(typedAtWaits, halves);
  std::vector<std::string> rows;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the lines end in an open row";
    rows.push_back(lines.substr(start, end - start));
    start = end + 1;
  }
  const std::vector<std::string> expected = scenario.expectedRows();
  if (rows != expected) ADD_FAILURE() << name << " (" << language << "): (row numbers: - expected, + shown)\n" << diff(expected, rows);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Transcript,
                         ::testing::Combine(::testing::ValuesIn(fixtures::scenarioNames()),
                                            ::testing::ValuesIn(fixtures::kLanguages)),
                         [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param); });

// So that no text goes unchecked by a replay, in either language. A row
// shows a text without its trailing blanks.
class EveryText : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryText, IsShownInSomeScenario) {
  const std::string& language = GetParam();
  std::vector<std::string> shown;
  for (const std::string& name : fixtures::scenarioNames()) {
    const std::vector<std::string> rows = fixtures::loadScenario(name, language).expectedRows();
    shown.insert(shown.end(), rows.begin(), rows.end());
  }
  const texts::Texts& table = language == "en" ? texts::kEnglish : texts::kRussian;
  texts::forEachLine(table, [&shown](std::string_view text) {
    std::string row = testing::utf8(text);
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end()) << "no scenario shows [" << row << "]";
  });
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryText, ::testing::ValuesIn(fixtures::kLanguages),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace hostage
