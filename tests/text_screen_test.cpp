/*
 * Checks the text screen through what can be read back from it: cells, print position, row layouts
 * and the events sent to an observer. A test clears a new screen, brings the position to a
 * starting point with ordinary writes, then writes the bytes under test. Rows 0 to 23 scroll as
 * text passes the bottom, while row 24 stays outside the scrolling. Byte 29 (\x1d) steps back one
 * column and erases nothing by itself.
 */
#include "console/text_screen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hostage {
namespace {

// Moves the print position to (row, column) of a cleared screen by writing
// line advances and letters, as the console would.
void goTo(TextScreen& screen, int row, int column) {
  // Counts from the row the position is already on, so the start must be row 0. Up to row 23 these
  // advances scroll nothing, and a column below 80 keeps the letters from running on to the next
  // row.
  for (int r = 0; r < row; ++r) screen.writeChar(TextScreen::kCarriageReturn);
  screen.writeText(std::string(static_cast<std::size_t>(column), 'x'));
}

// Trailing blanks are dropped, so an untouched row reads as an empty string and a test can't tell
// written spaces at a row's end from cleared ones.
std::string rowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < TextScreen::kWidth; ++column) text += static_cast<char>(screen.cell(row, column).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct MoveCase {
  const char* name;
  int startRow;
  int startColumn;
  std::string bytes;
  int row;
  int column;
};

TEST(TextScreen, PrintPositionAfterWriting) {
  const MoveCase cases[] = {
      {"a letter moves one column", 3, 5, "a", 3, 6},
      {"column 79 advances at once", 3, 79, "a", 4, 0},
      {"a line advance goes to column 0 of the next row", 3, 40, "\r", 4, 0},
      {"29 moves left", 3, 5, "\x1d", 3, 4},
      {"29 at column 0 goes to column 79 of the row above", 3, 0, "\x1d", 2, 79},
      {"29 at the top left stays", 0, 0, "\x1d", 0, 0},
      {"29 at column 0 of row 0 only moves left", 0, 1, "\x1d\x1d", 0, 0},
      {"a line advance on row 23 stays on row 23", 23, 10, "\r", 23, 0},
      {"column 79 of row 23 scrolls and stays on row 23", 23, 79, "a", 23, 0},
      {"an empty text changes nothing", 7, 7, "", 7, 7},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    // A new screen for each case, so letters and scrolling from one can't reach the next.
    screen.clear();
    goTo(screen, c.startRow, c.startColumn);
    screen.writeText(c.bytes);
    EXPECT_EQ(screen.cursorRow(), c.row);
    EXPECT_EQ(screen.cursorColumn(), c.column);
  }
}

// The 80th letter already moves the position to row 1, column 0, so the carriage return advances
// once more, to row 2. Row 1 is left blank.
TEST(TextScreen, NewLineRightAfterColumn79LeavesAnEmptyRow) {
  TextScreen screen;
  screen.clear();
  screen.writeText(std::string(80, 'a'));
  screen.writeChar(TextScreen::kCarriageReturn);
  screen.writeText("b");
  EXPECT_EQ(rowText(screen, 0), std::string(80, 'a'));
  EXPECT_EQ(rowText(screen, 1), "");
  EXPECT_EQ(rowText(screen, 2), "b");
}

TEST(TextScreen, EightiethCharacterOfTheBottomRowScrollsAtOnce) {
  TextScreen screen;
  screen.clear();
  screen.writeText("top");
  goTo(screen, 23, 0);
  // 79 letters fill columns 0 to 78 and leave the position on column 79, so nothing has scrolled
  // yet and "top" is still on row 0. The next letter fills the row and scrolls it to row 22.
  screen.writeText(std::string(79, 'z'));
  EXPECT_EQ(rowText(screen, 0), "top");
  screen.writeText("z");
  EXPECT_EQ(rowText(screen, 0), "");
  EXPECT_EQ(rowText(screen, 22), std::string(80, 'z'));
  EXPECT_EQ(rowText(screen, 23), "");
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorColumn(), 0);
}

TEST(TextScreen, ScrollingMovesRowsUpAndNeverTouchesRow24) {
  TextScreen screen;
  screen.clear();
  for (int line = 0; line < 100; ++line) {
    screen.writeText("line " + std::to_string(line));
    screen.writeChar(TextScreen::kCarriageReturn);
  }
  EXPECT_EQ(rowText(screen, 0), "line 77");
  EXPECT_EQ(rowText(screen, 22), "line 99");
  EXPECT_EQ(rowText(screen, 23), "");
  for (int column = 0; column < TextScreen::kWidth; ++column) {
    EXPECT_EQ(screen.cell(24, column), (Cell{0x20}));
  }
}

TEST(TextScreen, ErasingBackAcrossARunOnRow) {
  TextScreen screen;
  screen.clear();
  goTo(screen, 5, 79);
  screen.writeText("q");  // the last cell of row 5; the position is row 6, column 0
  // Back, blank, back: the first 29 returns to row 5, column 79, the blank overwrites the q and
  // runs on to row 6 again, and the second 29 returns to the erased cell.
  screen.writeText("\x1d \x1d");
  EXPECT_EQ(screen.cell(5, 79).character, ' ');
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 79);
}

TEST(TextScreen, ClearBlanksAllCells) {
  TextScreen screen;
  screen.clear();
  screen.writeText("\x80\xff text");
  // Leaves the position far from the top left, so the checks below show that clearing also brings
  // it home.
  goTo(screen, 23, 3);
  screen.clear();
  for (int row = 0; row < TextScreen::kHeight; ++row) {
    for (int column = 0; column < TextScreen::kWidth; ++column) {
      ASSERT_EQ(screen.cell(row, column), (Cell{0x20}));
    }
  }
  EXPECT_EQ(screen.cursorRow(), 0);
  EXPECT_EQ(screen.cursorColumn(), 0);
}

// Codes from 0x80 up must compare as positive numbers; a cell that kept them as signed values
// would fail here.
TEST(TextScreen, HighBytesAreStoredAsTheyAre) {
  TextScreen screen;
  screen.clear();
  screen.writeText("\x80\xaf\xe0\xff");
  EXPECT_EQ(screen.cell(0, 0).character, 0x80);
  EXPECT_EQ(screen.cell(0, 1).character, 0xAF);
  EXPECT_EQ(screen.cell(0, 2).character, 0xE0);
  EXPECT_EQ(screen.cell(0, 3).character, 0xFF);
}

// Records what the screen tells its observer, as text.
struct Recorder final : ScreenObserver {
  std::string events;
  void cellsWritten(int row, int column, int count) override {
    events += 'w';
    events += std::to_string(row);
    events += ',';
    events += std::to_string(column);
    events += '+';
    events += std::to_string(count);
    events += ' ';
  }
  void lineAdvancing(int row) override {
    events += 'a';
    events += std::to_string(row);
    events += ' ';
  }
  void scrolling() override { events += "s "; }
  void cleared() override { events += "c "; }
};

TEST(TextScreen, WriteTextTellsRunsOfCellsUpToTheRowEnd) {
  TextScreen screen;
  Recorder recorder;
  screen.setObserver(&recorder);
  screen.clear();
  goTo(screen, 23, 70);
  // Drops the events of the clear and of the way to row 23, column 70, so only the next write is
  // recorded.
  recorder.events.clear();
  // Ten digits fill columns 70 to 79 and scroll; "ab" and the carriage return scroll again,
  // putting "ab" on row 22. After "cd" three steps back go from column 2 to column 0 and then to
  // row 22, column 79, where the z lands. Its line advance is from row 22, so nothing scrolls.
  // Steps back send no event.
  screen.writeText("0123456789ab\rcd\x1d\x1d\x1dz");
  EXPECT_EQ(recorder.events, "w23,70+10 a23 s w23,0+2 a23 s w23,0+2 w22,79+1 a22 ");
  EXPECT_EQ(rowText(screen, 21), std::string(70, 'x') + "0123456789");
  EXPECT_EQ(rowText(screen, 22), "ab" + std::string(77, ' ') + "z");
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorColumn(), 0);
}

// A row's layout holds until the row is written again, scrolls away or the
// screen is cleared: a mark never outlives the text it was set for.
TEST(TextScreen, RowLayoutLastsAsLongAsItsText) {
  struct Case {
    const char* name;
    // After "para" is written on row 22 and marked as going on.
    void (*then)(TextScreen&);
    int row;
    RowLayout layout;
  };
  const Case cases[] = {
      {"kept by a line advance", [](TextScreen& s) { s.writeChar(TextScreen::kCarriageReturn); }, 22,
       RowLayout::Continues},
      {"kept while the next row is written",
       [](TextScreen& s) { s.writeText("\rnext"); }, 22, RowLayout::Continues},
      {"the next row has its own", [](TextScreen& s) { s.writeText("\rnext"); }, 23, RowLayout::AsShown},
      {"moves up with its row", [](TextScreen& s) { s.writeText("\r\r"); }, 21, RowLayout::Continues},
      {"not left on the row it scrolled from", [](TextScreen& s) { s.writeText("\r\r"); }, 22,
       RowLayout::AsShown},
      {"the bottom row comes in without one",
       [](TextScreen& s) {
         // The first advance reaches row 23, which is marked Spaced; the second scrolls that mark
         // up to row 22 with its row, and the new bottom row must not keep a copy.
         s.writeChar(TextScreen::kCarriageReturn);
         s.setRowLayout(RowLayout::Spaced);
         s.writeChar(TextScreen::kCarriageReturn);
       },
       23, RowLayout::AsShown},
      {"dropped when a cell of the row is written",
       [](TextScreen& s) { s.writeText("\x1d!"); }, 22, RowLayout::AsShown},
      {"dropped by a letter written alone", [](TextScreen& s) { s.writeChar('!'); }, 22, RowLayout::AsShown},
      {"dropped by a clear", [](TextScreen& s) { s.clear(); }, 22, RowLayout::AsShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    screen.clear();
    goTo(screen, 22, 0);
    screen.writeText("para");
    // Set after the text, since writing a cell of the row drops its mark. It applies to the row of
    // the print position, here row 22.
    screen.setRowLayout(RowLayout::Continues);
    c.then(screen);
    EXPECT_EQ(screen.rowLayout(c.row), c.layout);
  }
}

}  // namespace
}  // namespace hostage
