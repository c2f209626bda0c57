// The character-cell screen: 25 rows of 80 cells, of which rows 0 to 23 are
// the scrolling text window and row 24 stays blank. Plain logic: it does no
// I/O; whoever draws it on a terminal listens through ScreenObserver.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hostage {

// How a row reads where a view is narrower than the screen's 80 columns
// (the page's text view); the screen itself shows every row as it stands.
enum class RowLayout : std::uint8_t {
  AsShown,    // its blanks are its layout: a column, an indent, a blank row
  Continues,  // one paragraph with the next row: the view may break them anew
  Spaced,     // letters one blank apart, words two or more: broken only between words
};

struct Cell {
  std::uint8_t character = 0x20;  // a CP866 byte

  friend bool operator==(const Cell&, const Cell&) = default;
};

// Told of every change, in the order the changes happen.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  // `count` cells of `row` from `column` on were written.
  virtual void cellsWritten(int row, int column, int count) = 0;
  // The print position is about to leave `row` for the next row (or to
  // scroll, when `row` is the window's bottom row).
  virtual void lineAdvancing(int row) = 0;
  // Rows 1-23 are about to move up into rows 0-22.
  virtual void scrolling() = 0;
  virtual void cleared() = 0;
};

class TextScreen {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;
  static constexpr int kWindowRows = 24;
  static constexpr int kBottomRow = kWindowRows - 1;
  static constexpr std::uint8_t kCarriageReturn = 13;
  static constexpr std::uint8_t kCursorLeft = 29;
  static constexpr std::uint8_t kBlank = 0x20;

  void setObserver(ScreenObserver* observer) { observer_ = observer; }

  // Blanks all 25 rows and puts the print position at row 0, column 0.
  void clear();
  // Writes one byte: 13 is a line advance, 29 a move left, anything else is
  // stored at the print position, which then moves on.
  void writeChar(std::uint8_t c);
  void writeText(std::string_view text);
  // How the print position's row reads, until a cell of it is written again,
  // the screen is cleared or the row scrolls away.
  void setRowLayout(RowLayout layout) { layouts_[cursorRow_] = layout; }
  RowLayout rowLayout(int row) const { return layouts_[row]; }

  const Cell& cell(int row, int column) const { return cells_[row][column]; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

 private:
  void lineAdvance();
  void moveLeft();

  std::array<std::array<Cell, kWidth>, kHeight> cells_{};
  std::array<RowLayout, kHeight> layouts_{};
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool cursorVisible_ = false;
  ScreenObserver* observer_ = nullptr;
};

}  // namespace hostage
