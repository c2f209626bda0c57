/*
 * Turns the recorded walkthrough into the rows the end-to-end tests expect, and checks a
 * PtySession against them. The first row starting with "? " divides that recording: the opening
 * and the answer to "look" are cut from the rows before it. The waiting helpers fail with ASSERT
 * macros, which only return from the helper, so callers wrap them in ASSERT_NO_FATAL_FAILURE to
 * stop too.
 */
#include "e2e/game_screen.hpp"

#include <algorithm>

#include "support/scenario.hpp"

namespace hostage::e2e {

const Rows& walkthroughRows() {
  static const Rows rows = fixtures::loadScenario("walkthrough").expectedRows();
  return rows;
}

int firstPromptRow() {
  static const int row = [] {
    const Rows& rows = walkthroughRows();
    // With no such row, find_if gives end() and the result is the number of rows.
    const auto prompt = std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.starts_with("? "); });
    return static_cast<int>(prompt - rows.begin());
  }();
  return row;
}

Rows slice(const Rows& rows, std::size_t from, std::size_t to) {
  // Row `to` is left out; from <= to <= rows.size() must hold, as nothing checks it.
  return Rows(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.begin() + static_cast<std::ptrdiff_t>(to));
}

testing::AssertionResult sameRows(const Rows& expected, const Rows& shown) {
  const std::size_t common = std::min(expected.size(), shown.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (expected[i] != shown[i]) {
      return testing::AssertionFailure() << "row " << i << " differs:\n  expected |" << expected[i] << "|\n  shown    |"
                                         << shown[i] << "|";
    }
  }
  if (expected.size() != shown.size()) {
    return testing::AssertionFailure() << expected.size() << " rows expected, " << shown.size() << " shown";
  }
  return testing::AssertionSuccess();
}

SessionOptions game(int rows, int columns) {
  SessionOptions options;
  options.program = HOSTAGE_PROGRAM;
  options.rows = rows;
  options.columns = columns;
  return options;
}

SessionOptions asShellJob(SessionOptions game) {
  game.environmentChanges["GAME"] = game.program;
  game.program = "/bin/bash";
  // The path travels in GAME and is expanded inside quotes, so spaces in it do not split the
  // command. Without -i, bash -c has no job control and fg would fail.
  game.arguments = {"--norc", "--noprofile", "-i", "-c", "\"$GAME\"; read -r line; eval \"${line:-fg}\""};
  return game;
}

void waitForOpening(PtySession& s) {
  const Rows opening = slice(walkthroughRows(), 0, kOpeningRows);
  ASSERT_TRUE(s.waitUntil([&] { return s.history(kOpeningRows) == opening; })) << s.dump();
}

bool atPromptBelow(const PtySession& s, const Rows& above) {
  const Position at = s.cursor();
  if (!s.cursorVisible() || at.column != 2 || s.row(at.row) != "?") return false;
  const Rows shown = s.history(at.row);
  // The size test comes first: it keeps the iterator from landing before the beginning of `shown`.
  return shown.size() >= above.size() &&
         std::equal(above.begin(), above.end(), shown.end() - static_cast<std::ptrdiff_t>(above.size()));
}

Rows lookAnswer() {
  Rows rows = {"? look"};
  for (std::size_t r = kEntranceRow; r < static_cast<std::size_t>(firstPromptRow()); ++r) rows.push_back(walkthroughRows()[r]);
  return rows;
}

void enterTheFlat(PtySession& s) {
  ASSERT_NO_FATAL_FAILURE(waitForOpening(s));
  s.send("\r");
  const Rows entered = slice(walkthroughRows(), 0, firstPromptRow());
  // atPromptBelow compares only the last rows, so the cursor's row also rules out extra rows above
  // them.
  ASSERT_TRUE(s.waitUntil([&] { return atPromptBelow(s, entered) && s.cursor().row == firstPromptRow(); })) << s.dump();
}

void expectHandedBack(const PtySession& s) {
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.privateMode(25), true) << "the cursor was not shown again";
  EXPECT_EQ(s.privateMode(7), true) << "autowrap was not turned on again";
  EXPECT_EQ(s.scrollRegion(), "") << "the scroll region was not reset";
  EXPECT_NE(s.privateMode(2004), true) << "the terminal still marks pastes";
}

}  // namespace hostage::e2e
