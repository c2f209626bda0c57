#include "console/full_screen_view.hpp"

#include <algorithm>
#include <vector>

#include "console/pattern.hpp"
#include "console/terminal_sequences.hpp"

namespace hostage {

namespace {

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

// What a terminal too small for the game shows, cut into rows of at most
// `columns` at the blanks (a word longer than a row is cut where it ends).
std::vector<std::string> noticeRows(std::string_view pattern, int rows, int columns) {
  const std::string text = fill(pattern, {std::to_string(TextScreen::kWidth), std::to_string(TextScreen::kWindowRows),
                                           std::to_string(columns), std::to_string(rows)});
  const auto width = static_cast<std::size_t>(columns);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at).substr(0, width);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace

FullScreenView::FullScreenView(const TextScreen& screen, const Glyphs& glyphs, std::string& out, int rows,
                               int columns, std::string_view notice)
    : screen_(screen),
      glyphs_(glyphs),
      out_(out),
      rows_(rows),
      columns_(columns),
      stale_(!fits()),
      notice_(notice) {}

std::string FullScreenView::scrollRegionFor(int rows) {
  // Setting a region homes the cursor, which is hidden and not yet known.
  if (rows < TextScreen::kWindowRows) return std::string(sequences::kResetScrollRegion);
  return std::string(sequences::kCsi) + "1;" + std::to_string(TextScreen::kWindowRows) + "r";
}

bool FullScreenView::fits() const { return rows_ >= TextScreen::kWindowRows && columns_ >= TextScreen::kWidth; }

void FullScreenView::cellsWritten(int row, int column, int count) {
  // Shown once the terminal is painted anew, and never while it is too small.
  if (stale_ || !fits()) return;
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
  if (stale_ || !fits()) return;
  if (cursorRow_ != TextScreen::kBottomRow) moveTo(TextScreen::kBottomRow, 0);
  out_ += '\n';
  // A terminal that still turns LF into CR LF puts the cursor at column 0.
  cursorColumn_ = -1;
}

void FullScreenView::cleared() {
  if (stale_ || !fits()) return;
  out_ += sequences::kHomeAndClear;
  cursorRow_ = 0;
  cursorColumn_ = 0;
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
    out_ += sequences::kCsi;
    appendNumber(out_, column + 1);
    out_ += 'G';
  } else {
    out_ += sequences::kCsi;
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
  if (!fits() || !screen_.cursorVisible()) return;
  moveCursorToPrintPosition();
  if (!cursorShown_) {
    out_ += sequences::kShowCursor;
    cursorShown_ = true;
  }
}

void FullScreenView::cursorVisibilityChanged() {
  if (!screen_.cursorVisible() && cursorShown_) {
    out_ += sequences::kHideCursor;
    cursorShown_ = false;
  }
}

void FullScreenView::handBack(bool showRest) {
  if (stale_) redraw();
  if (!fits()) {
    // The row below the notice is blank.
    moveTo(std::min(noticeRows_, rows_ - 1), 0);
    return;
  }
  moveCursorToPrintPosition();
  // The rows below the print position are blank, and so is the rest of its
  // own row from column 0 on.
  if (showRest || screen_.cursorColumn() == 0) return;
  if (screen_.cursorRow() < TextScreen::kBottomRow) {
    moveTo(screen_.cursorRow() + 1, 0);
  } else if (rows_ > TextScreen::kWindowRows) {
    moveTo(TextScreen::kWindowRows, 0);  // the 25th row, always blank
  } else {
    scrolling();
    // Without output processing a line feed keeps the column.
    moveTo(TextScreen::kBottomRow, 0);
  }
}

void FullScreenView::handedBack(bool showRest) {
  // Too small to have shown the end, which the player must not miss: the
  // last screen, down to the print position, below the notice. Autowrap is
  // on again, so a long row wraps rather than being cut.
  if (!showRest || fits()) return;
  const int last = std::min(screen_.cursorRow(), TextScreen::kHeight - 1);
  for (int row = 0; row <= last; ++row) {
    int end = TextScreen::kWidth;
    while (end > 0 && screen_.cell(row, end - 1).character == TextScreen::kBlank) --end;
    if (row == last && end == 0) break;
    for (int column = 0; column < end; ++column) glyphs_.append(out_, screen_.cell(row, column).character);
    out_ += "\r\n";
  }
}

void FullScreenView::resize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  stale_ = true;
}

void FullScreenView::redraw() {
  out_ += scrollRegionFor(rows_);
  out_ += sequences::kHideCursor;
  cursorShown_ = false;
  // Setting the scroll region homes the cursor.
  cursorRow_ = 0;
  cursorColumn_ = 0;
  stale_ = false;
  if (fits()) {
    paintModel();
  } else {
    paintNotice();
  }
}

void FullScreenView::paintModel() {
  for (int row = 0; row < rows_; ++row) {
    moveTo(row, 0);
    int end = 0;
    if (row < TextScreen::kHeight) {
      end = TextScreen::kWidth;
      while (end > 0 && screen_.cell(row, end - 1).character == TextScreen::kBlank) --end;
      appendCells(row, 0, end);
    }
    eraseRestOfRow(end);
  }
}

void FullScreenView::paintNotice() {
  const std::vector<std::string> notice = noticeRows(notice_, rows_, columns_);
  noticeRows_ = static_cast<int>(notice.size());
  for (int row = 0; row < rows_; ++row) {
    moveTo(row, 0);
    int used = 0;
    if (row < noticeRows_) {
      const std::string& line = notice[static_cast<std::size_t>(row)];
      for (const char c : line) glyphs_.append(out_, static_cast<std::uint8_t>(c));
      used = static_cast<int>(line.size());
    }
    eraseRestOfRow(used);
  }
}

void FullScreenView::eraseRestOfRow(int used) {
  // Without autowrap the cursor stays in the last column.
  cursorColumn_ = std::min(used, columns_ - 1);
  if (used < columns_) out_ += sequences::kEraseToEndOfRow;
}

}  // namespace hostage
