#include "console/full_screen_view.hpp"

#include <algorithm>

namespace hostage {

namespace {

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

}  // namespace

FullScreenView::FullScreenView(const TextScreen& screen, const Glyphs& glyphs, std::string& out, int rows,
                               int columns)
    : screen_(screen), glyphs_(glyphs), out_(out), rows_(rows), columns_(columns) {}

std::string FullScreenView::scrollRegionFor(int rows) {
  // Setting a region homes the cursor, which is hidden and not yet known.
  if (rows < TextScreen::kWindowRows) return "\x1b[r";
  return "\x1b[1;" + std::to_string(TextScreen::kWindowRows) + "r";
}

bool FullScreenView::fits() const { return rows_ >= TextScreen::kWindowRows && columns_ >= TextScreen::kWidth; }

void FullScreenView::cellsWritten(int row, int column, int count) {
  if (!fits()) {
    stale_ = true;
    return;
  }
  moveTo(row, column);
  appendCells(row, column, column + count);
  // Without autowrap the cursor stays in the terminal's last column.
  cursorColumn_ = std::min(column + count, columns_ - 1);
}

void FullScreenView::appendCells(int row, int fromColumn, int toColumn) {
  // Room for a whole slot per cell first, so the loop is plain copying.
  const std::size_t start = out_.size();
  out_.resize(start + static_cast<std::size_t>(toColumn - fromColumn) * Glyphs::kSlot);
  char* next = out_.data() + start;
  for (int column = fromColumn; column < toColumn; ++column) {
    next += glyphs_.copySlot(screen_.cell(row, column).character, next);
  }
  out_.resize(static_cast<std::size_t>(next - out_.data()));
}

void FullScreenView::scrolling() {
  if (!fits()) {
    stale_ = true;
    return;
  }
  if (cursorRow_ != TextScreen::kBottomRow) moveTo(TextScreen::kBottomRow, 0);
  out_ += '\n';
  // A terminal that still turns LF into CR LF puts the cursor at column 0.
  cursorColumn_ = -1;
}

void FullScreenView::cleared() {
  out_ += "\x1b[H\x1b[2J";
  cursorRow_ = 0;
  cursorColumn_ = 0;
  stale_ = !fits();
}

void FullScreenView::moveTo(int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  if (cursorRow_ == row && column == 0) {  // from anywhere on the row, even an unknown column
    out_ += '\r';
  } else if (cursorRow_ == row && column == cursorColumn_ - 1) {
    out_ += '\b';
  } else if (cursorRow_ >= 0 && row == cursorRow_ + 1 && row <= TextScreen::kBottomRow && column == 0) {
    out_ += "\r\n";
  } else if (cursorRow_ == row) {
    out_ += "\x1b[";
    appendNumber(out_, column + 1);
    out_ += 'G';
  } else {
    out_ += "\x1b[";
    appendNumber(out_, row + 1);
    if (column > 0) {
      out_ += ';';
      appendNumber(out_, column + 1);
    }
    out_ += 'H';
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void FullScreenView::moveCursorToPrintPosition() {
  moveTo(std::min(screen_.cursorRow(), rows_ - 1), std::min(screen_.cursorColumn(), columns_ - 1));
}

void FullScreenView::beforeWait() {
  if (stale_) redraw();
  if (!screen_.cursorVisible()) return;
  moveCursorToPrintPosition();
  if (!cursorShown_) {
    out_ += "\x1b[?25h";
    cursorShown_ = true;
  }
}

void FullScreenView::cursorVisibilityChanged() {
  if (!screen_.cursorVisible() && cursorShown_) {
    out_ += "\x1b[?25l";
    cursorShown_ = false;
  }
}

void FullScreenView::handBack(bool) {
  if (stale_) redraw();
  moveCursorToPrintPosition();
}

void FullScreenView::resize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  redraw();
}

void FullScreenView::redraw() {
  out_ += scrollRegionFor(rows_);
  out_ += "\x1b[?25l\x1b[H\x1b[2J";
  cursorShown_ = false;
  cursorRow_ = 0;
  cursorColumn_ = 0;
  const int visibleRows = std::min(rows_, TextScreen::kHeight);
  const int visibleColumns = std::min(columns_, TextScreen::kWidth);
  for (int row = 0; row < visibleRows; ++row) {
    int end = visibleColumns;
    while (end > 0 && screen_.cell(row, end - 1).character == TextScreen::kBlank) --end;
    if (end == 0) continue;
    moveTo(row, 0);
    appendCells(row, 0, end);
    cursorColumn_ = std::min(end, visibleColumns - 1);
  }
  stale_ = false;
}

}  // namespace hostage
