/*
 * Turns a stream of bytes into a grid of cells and a print position, telling the observer of each
 * change. Characters are stored here, and the two control bytes go to lineAdvance and moveLeft. A
 * row that fills up advances at once, so between calls the print position is on a cell of the
 * window.
 */
#include "console/text_screen.hpp"

#include <algorithm>

namespace hostage {

void TextScreen::clear() {
  const Cell blank{kBlank};
  for (auto& row : cells_) row.fill(blank);
  layouts_.fill(RowLayout::AsShown);
  cursorRow_ = 0;
  cursorColumn_ = 0;
  if (observer_ != nullptr) observer_->cleared();
}

void TextScreen::writeChar(std::uint8_t c) {
  if (c == kCarriageReturn) {
    lineAdvance();
    return;
  }
  if (c == kCursorLeft) {
    moveLeft();
    return;
  }
  cells_[cursorRow_][cursorColumn_] = Cell{c};
  layouts_[cursorRow_] = RowLayout::AsShown;
  if (observer_ != nullptr) observer_->cellsWritten(cursorRow_, cursorColumn_, 1);
  if (++cursorColumn_ == kWidth) lineAdvance();
}

void TextScreen::writeText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto first = static_cast<std::uint8_t>(text[at]);
    if (first == kCarriageReturn || first == kCursorLeft) {
      writeChar(first);
      ++at;
      continue;
    }
    // A run of stored characters up to the end of the row, told as one.
    const int startColumn = cursorColumn_;
    // Writing drops the row's layout, so setRowLayout has to follow the text of the row it marks.
    layouts_[cursorRow_] = RowLayout::AsShown;
    auto& row = cells_[cursorRow_];
    while (at < text.size() && cursorColumn_ < kWidth) {
      const auto c = static_cast<std::uint8_t>(text[at]);
      if (c == kCarriageReturn || c == kCursorLeft) break;
      row[cursorColumn_++] = Cell{c};
      ++at;
    }
    // Told before the advance, while cursorRow_ still names the row: 100 plain characters from
    // column 0 give a call for 80 cells, then one for 20.
    if (observer_ != nullptr) observer_->cellsWritten(cursorRow_, startColumn, cursorColumn_ - startColumn);
    if (cursorColumn_ == kWidth) lineAdvance();
  }
}

void TextScreen::lineAdvance() {
  if (observer_ != nullptr) observer_->lineAdvancing(cursorRow_);
  cursorColumn_ = 0;
  if (cursorRow_ < kBottomRow) {
    ++cursorRow_;
    return;
  }
  if (observer_ != nullptr) observer_->scrolling();
  // The range ends before row 24, which therefore takes no part in scrolling.
  std::copy(cells_.begin() + 1, cells_.begin() + kWindowRows, cells_.begin());
  cells_[kBottomRow].fill(Cell{kBlank});
  std::copy(layouts_.begin() + 1, layouts_.begin() + kWindowRows, layouts_.begin());
  layouts_[kBottomRow] = RowLayout::AsShown;
}

void TextScreen::moveLeft() {
  if (cursorColumn_ > 0) {
    --cursorColumn_;
  } else if (cursorRow_ > 0) {
    --cursorRow_;
    cursorColumn_ = kWidth - 1;
  }
}

}  // namespace hostage
