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
#include "console/plain_view.hpp"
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

// A row of the text view's lines: its text, and how it reads in a view
// narrower than the screen, told by the mark it ends in.
struct MarkedRow {
  std::string text;
  RowLayout layout;
};
std::vector<MarkedRow> markedRows(std::string_view lines) {
  std::vector<MarkedRow> rows;
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view text = lines.substr(start, end - start);
    RowLayout layout = RowLayout::AsShown;
    if (text.ends_with(PlainView::kContinuesMark)) layout = RowLayout::Continues;
    if (text.ends_with(PlainView::kSpacedMark)) layout = RowLayout::Spaced;
    if (layout != RowLayout::AsShown) text.remove_suffix(1);
    rows.push_back({std::string(text), layout});
    start = end + 1;
  }
  return rows;
}

// The text view's lines of a whole run, played by the scenario's keys.
std::string textViewLines(const fixtures::Scenario& scenario, const std::string& language) {
  TerminalSetup setup = testing::ScriptedTerminal::fullScreenSetup();
  setup.textView = true;
  testing::ScriptedTerminal terminal(scenario.keys, setup);
  Console console(terminal);
  EXPECT_EQ(runGame(console, *languageNamed(language)), 0);
  std::string lines;
  for (const testing::ScriptedTerminal::LinesWrite& write : terminal.linesWrites()) lines += write.lines;
  return lines;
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
  ASSERT_TRUE(lines.ends_with('\n')) << "the lines end in an open row";
  std::vector<std::string> rows;
  for (const MarkedRow& row : markedRows(lines)) rows.push_back(row.text);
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

namespace hostage {
namespace {

using texts::Texts;
constexpr RowLayout kAsShown = RowLayout::AsShown;
constexpr RowLayout kGoesOn = RowLayout::Continues;
constexpr RowLayout kSpaced = RowLayout::Spaced;

// Rows that a screen shows together, each a text of the table, and how each
// reads in a narrow view: prose runs on as one paragraph, a title stays
// spaced, a list and a layout keep their rows.
struct Shown {
  std::string what;
  std::vector<std::string_view Texts::*> lines;
  texts::Block Texts::*block;
  std::vector<RowLayout> layouts;
};

std::vector<std::string> rowsOf(const Texts& table, const Shown& shown) {
  std::vector<std::string> rows;
  for (const auto line : shown.lines) rows.push_back(testing::utf8(table.*line));
  if (shown.block != nullptr) {
    for (const std::string_view line : table.*shown.block) rows.push_back(testing::utf8(line));
  }
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

const std::vector<Shown> kShown = {
    {"the title", {&Texts::title}, nullptr, {kSpaced}},
    {"the introduction", {}, &Texts::introduction, {kGoesOn, kGoesOn, kGoesOn, kGoesOn, kAsShown}},
    {"the note", {}, &Texts::note, {kGoesOn, kAsShown}},
    {"help's columns", {}, &Texts::help, std::vector(7, kAsShown)},
    {"the Entrance, closed",
     {&Texts::entranceDoor, &Texts::entranceCupboardClosed}, nullptr, {kGoesOn, kAsShown}},
    {"the Entrance, the documents in the cupboard",
     {&Texts::entranceDoor, &Texts::entranceCupboardOpen, &Texts::entranceDocuments}, nullptr,
     {kGoesOn, kGoesOn, kAsShown}},
    {"the Entrance, the cupboard empty",
     {&Texts::entranceDoor, &Texts::entranceCupboardOpen}, nullptr, {kGoesOn, kAsShown}},
    {"the Hall", {}, &Texts::hallDescription, {kGoesOn, kGoesOn, kGoesOn, kAsShown}},
    {"the Bedroom", {}, &Texts::bedroomDescription, {kGoesOn, kGoesOn, kAsShown}},
    {"the lamp whole", {&Texts::lampWhole, &Texts::bedroomNorthExit}, nullptr, {kGoesOn, kAsShown}},
    {"the lamp broken", {&Texts::lampBroken, &Texts::bedroomNorthExit}, nullptr, {kGoesOn, kAsShown}},
    {"the lamp broken, the wire by it",
     {&Texts::lampBroken, &Texts::wireByLamp, &Texts::bedroomNorthExit}, nullptr, {kGoesOn, kGoesOn, kAsShown}},
    {"the vase whole", {&Texts::vaseWhole, &Texts::hallEndWindow}, nullptr, {kGoesOn, kAsShown}},
    {"the vase broken", {&Texts::vaseBroken, &Texts::hallEndWindow}, nullptr, {kGoesOn, kAsShown}},
    {"the vase broken, the key by it",
     {&Texts::vaseBroken, &Texts::keyByVase, &Texts::hallEndWindow}, nullptr, {kGoesOn, kGoesOn, kAsShown}},
    {"the Kitchen, the hammer there", {&Texts::kitchen, &Texts::hammerOnFloor}, nullptr, {kGoesOn, kAsShown}},
    {"the inventory's list",
     {&Texts::inventoryHeading, &Texts::inventoryHammer, &Texts::inventoryKey}, nullptr,
     {kAsShown, kAsShown, kAsShown}},
    {"the lock giving way", {}, &Texts::lockGivesWay, {kGoesOn, kAsShown}},
    {"the ending", {}, &Texts::ending, {kGoesOn, kAsShown}},
    {"the closing screen", {&Texts::gameOverBanner, &Texts::thanks, &Texts::signature}, nullptr,
     {kSpaced, kAsShown, kAsShown}},
};

// Every screen of the table is shown in some scenario, its rows marked as
// it says, in both languages; and no other row carries a mark, so a reply,
// a blank or a prompt reads as it stands.
TEST(TextViewMarks, EveryScreenReadsAsItIsLaidOut) {
  for (const std::string& language : fixtures::kLanguages) {
    const Texts& table = language == "en" ? texts::kEnglish : texts::kRussian;
    std::vector<std::size_t> seen(kShown.size(), 0);
    for (const std::string& name : fixtures::scenarioNames()) {
      const std::vector<MarkedRow> rows = markedRows(textViewLines(fixtures::loadScenario(name, language), language));
      std::vector<bool> covered(rows.size(), false);
      for (std::size_t k = 0; k < kShown.size(); ++k) {
        const Shown& shown = kShown[k];
        const std::vector<std::string> texts = rowsOf(table, shown);
        ASSERT_EQ(texts.size(), shown.layouts.size()) << shown.what;
        for (std::size_t at = 0; at + texts.size() <= rows.size(); ++at) {
          bool match = true;
          for (std::size_t i = 0; i < texts.size(); ++i) match = match && rows[at + i].text == texts[i];
          // A screen ends at a blank row, a prompt or the address under the
          // signature: not where a longer one goes on.
          const std::string_view next =
              at + texts.size() < rows.size() ? std::string_view(rows[at + texts.size()].text) : "";
          const bool whole = next.empty() || next.starts_with("?") || next.starts_with(texts::kClosingIndent);
          if (!match || !whole) continue;
          ++seen[k];
          for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(rows[at + i].layout, shown.layouts[i])
                << shown.what << " (" << language << ", " << name << "), row " << i << ": " << texts[i];
            covered[at + i] = true;
          }
        }
      }
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!covered[i]) {
          EXPECT_EQ(rows[i].layout, kAsShown) << language << ", " << name << ": " << rows[i].text;
        }
      }
    }
    for (std::size_t k = 0; k < kShown.size(); ++k) EXPECT_GT(seen[k], 0u) << kShown[k].what << " (" << language << ")";
  }
}

}  // namespace
}  // namespace hostage
