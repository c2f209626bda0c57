// Window changes in the middle of a game: a terminal too small for the
// screen, repaints that leave the terminal's history alone, and a storm of
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"
#include "support/scenario.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

std::string joined(const Rows& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + " ";
  return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Each repaint sets the scroll region for the window's 24 rows first.
std::size_t repaintsIn(const std::string& output) { return occurrences(output, "\x1b[1;24r"); }

// The game's screen on a terminal of `rows`: the model's rows that fit, and
// blank rows below it.
Rows modelOn(const Rows& shownAt80x25, int rows) {
  Rows expected;
  for (int r = 0; r < rows; ++r) expected.push_back(r < kModelRows ? shownAt80x25[static_cast<std::size_t>(r)] : "");
  return expected;
}

// Leftovers on every cell that stays in view at the new size, as a terminal
// that brings old rows back when it grows may show them. (Rows that leave
// the view would go to the terminal's history, which is not the program's
// doing.)
void scribbleOver(PtySession& s, int rows, int columns) {
  std::string bytes;
  for (int r = 1; r <= std::min(rows, s.rows()); ++r) {
    bytes += "\x1b[" + std::to_string(r) + ";1H" + std::string(static_cast<std::size_t>(std::min(columns, s.columns())), '#');
  }
  s.writeToScreen(bytes);
  s.sync();
}

class TooSmallMidGame : public testing::TestWithParam<NamedSize> {};

TEST_P(TooSmallMidGame, ShowsANoticeTakesKeysUnseenAndRepaintsWhenLargeEnough) {
  const TerminalSize size = GetParam().size;
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));

  s.resize(size.rows, size.columns);
  const std::string have = std::to_string(size.columns) + "x" + std::to_string(size.rows);
  // The notice names both sizes, and nothing of the game is left beside it.
  ASSERT_TRUE(s.waitUntil([&] {
    const std::string text = joined(s.screenRows());
    return text.find("80x24") != std::string::npos && text.find(have) != std::string::npos &&
           text.find("?") == std::string::npos && !s.cursorVisible();
  })) << s.dump();

  // A whole command is taken and answered unseen: not one byte goes out.
  s.sync();
  const std::size_t scrolledAway = s.scrollback().size();
  const std::size_t written = s.output().size();
  s.send("look\r");
  s.watchFor(300ms);
  EXPECT_EQ(s.output().size(), written) << "written while too small: "
                                        << testing::PrintToString(s.output().substr(written));

  s.resize(kModelRows, kModelColumns);
  EXPECT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();
  EXPECT_EQ(s.scrollback().size(), scrolledAway) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallMidGame,
                         testing::Values(NamedSize{"60x20", {20, 60}}, NamedSize{"79x25", {25, 79}},
                                         NamedSize{"80x23", {23, 80}}, NamedSize{"20x5", {5, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The run ends while the terminal is too small for the screen: once the
// terminal is handed back, the last screen follows the notice as plain
// lines, which the terminal wraps and scrolls as it does any.
TEST(TooSmallAtTheEnd, TheLastScreenFollowsTheNoticeAsPlainLines) {
  const Rows ending = fixtures::loadScenario("exit_at_once").expectedRows();
  ASSERT_GE(ending.size(), 4u);
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.resize(20, 60);
  ASSERT_TRUE(s.waitUntil([&] { return joined(s.screenRows()).find("60x20") != std::string::npos; })) << s.dump();
  s.send("exit\r");
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  const Rows shown = s.history(s.rows());
  // The game's end and the closing screen's last row, with its address.
  for (const std::string& row : {ending[ending.size() - 4], ending.back()}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end()) << "'" << row << "' is not shown" << s.dump();
  }
  expectHandedBack(s);
  EXPECT_EQ(s.cursor().column, 0);
}

// The notice is in the program's own words: English, their original, unless
// the messages' locale is Russian (and so the game too).
struct NoticeCase {
  const char* name;
  std::optional<std::string> messages;  // LC_MESSAGES
  std::string notice;
};

class NoticeWords : public testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeWords, FollowTheLocalesMessages) {
  SessionOptions options = game();
  options.environmentChanges["LC_MESSAGES"] = GetParam().messages;
  PtySession s(options);
  ASSERT_TRUE(s.waitUntil([&] { return !s.output().empty(); })) << s.dump();
  s.resize(20, 70);
  ASSERT_TRUE(s.waitUntil([&] { return s.screenRows().front() == GetParam().notice; })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, NoticeWords,
    testing::Values(NoticeCase{"NoLocale", std::nullopt, "The game needs a terminal of at least 80x24; this one is 70x20."},
                    NoticeCase{"English", "en_GB.UTF-8", "The game needs a terminal of at least 80x24; this one is 70x20."},
                    NoticeCase{"Russian", "ru_RU.UTF-8", "Игре нужен терминал не меньше 80x24; у этого 70x20."}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResizeCase {
  const char* name;
  std::vector<TerminalSize> sizes;
};

class Repaint : public testing::TestWithParam<ResizeCase> {};

// Tried in tmux and others, a clear of the screen puts a copy of it in the
// history: a repaint writes over every row in place instead.
TEST_P(Repaint, WritesOverEveryRowInPlaceAndNeverClears) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const Rows shown = s.screenRows();
  const Rows history = s.scrollback();

  for (const TerminalSize size : GetParam().sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    scribbleOver(s, size.rows, size.columns);
    const std::size_t from = s.output().size();
    s.resize(size.rows, size.columns);
    const Rows expected = modelOn(shown, size.rows);
    ASSERT_TRUE(s.waitUntil([&] {
      return s.screenRows() == expected && s.cursorVisible() && s.cursor() == firstPromptCursor();
    })) << s.dump();
    const std::string repaint = s.output().substr(from);
    EXPECT_EQ(occurrences(repaint, "\x1b[2J"), 0u);
    EXPECT_EQ(occurrences(repaint, "\x1b[3J"), 0u);
  }
  EXPECT_EQ(s.scrollback(), history);

  s.send("x");
  EXPECT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "? x"; })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Sizes, Repaint,
                         testing::Values(ResizeCase{"WiderAndBack", {{25, 90}, {25, 80}}},
                                         ResizeCase{"TallerAndBack", {{30, 100}, {25, 80}}},
                                         ResizeCase{"OneRowLess", {{24, 80}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResizeSignals, AStormCostsARepaintPerBatchNotPerSignal) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.sync();
  const std::size_t from = s.output().size();
  // A window dragged for a second: a change every millisecond or so, the
  // output read all the while, so nothing holds the program back.
  constexpr int kSignals = 1000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSignals; ++i) {
    s.signal(SIGWINCH);
    s.watchFor(1ms);
  }
  s.send("x");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.row(firstPromptRow()) == "? x" && s.cursor() == Position{firstPromptRow(), 3};
  })) << s.dump();
  s.watchFor(100ms);
  // A repaint waits for 10 ms without a change, so repaints are that far
  // apart at the least: however the machine's load spreads the signals and
  // the program's turns, the storm's time bounds them (a few on an idle
  // machine, some tens under load), where a repaint per signal would be a
  // thousand.
  const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const std::size_t repaints = repaintsIn(s.output().substr(from));
  EXPECT_GE(repaints, 1u);
  EXPECT_LE(repaints, static_cast<std::size_t>(lasted / 10ms) + 1)
      << "for " << kSignals << " signals in " << lasted.count() << " ms";
}

}  // namespace
}  // namespace hostage::e2e
