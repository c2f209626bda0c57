#include "console/plain_view.hpp"

#include <algorithm>

namespace hostage {

PlainView::PlainView(const TextScreen& screen, const Glyphs& glyphs, std::string& out, bool writeTyped,
                     bool markRows)
    : screen_(screen), glyphs_(glyphs), out_(out), writeTyped_(writeTyped), markRows_(markRows) {}

void PlainView::endRow(int row) {
  if (markRows_) {
    switch (screen_.rowLayout(row)) {
      case RowLayout::AsShown:
        break;
      case RowLayout::Continues:
        out_ += kContinuesMark;
        break;
      case RowLayout::Spaced:
        out_ += kSpacedMark;
        break;
    }
  }
  out_ += '\n';
}

void PlainView::appendCells(int row, int fromColumn) {
  int end = TextScreen::kWidth;
  while (end > fromColumn && screen_.cell(row, end - 1).character == TextScreen::kBlank) --end;
  for (int column = fromColumn; column < end; ++column) glyphs_.append(out_, screen_.cell(row, column).character);
}

void PlainView::writeRowsThrough(int lastRow) {
  for (; pendingRow_ <= lastRow; ++pendingRow_) {
    appendCells(pendingRow_, writtenColumns_);
    endRow(pendingRow_);
    writtenColumns_ = 0;
  }
}

void PlainView::lineAdvancing(int row) {
  if (editing_) return;  // a typed line running on: settled when it is taken
  const bool lineTaken = lineTaken_;
  lineTaken_ = false;
  // A prompt whose keys were all typed ahead never waited: it goes out now,
  // whole, so an empty command reads "? " either way.
  const bool promptWasOwed = lineTaken && !promptWritten_;
  if (promptWasOwed) writePrompt();
  if (writeTyped_ || !lineTaken) {
    writeRowsThrough(row);
    return;
  }
  // The terminal has shown the typed line and its line feed itself, before
  // a prompt that was owed.
  if (promptWasOwed) out_ += '\n';
  pendingRow_ = row + 1;
  writtenColumns_ = 0;
}

void PlainView::writePrompt() {
  for (int column = writtenColumns_; column < promptEnd_; ++column) {
    glyphs_.append(out_, screen_.cell(pendingRow_, column).character);
  }
  writtenColumns_ = std::max(writtenColumns_, promptEnd_);
  promptWritten_ = true;
}

void PlainView::scrolling() {
  if (pendingRow_ == 0) {
    // Only a line typed on and on could get here: keep its top row.
    appendCells(0, writtenColumns_);
    endRow(0);
    writtenColumns_ = 0;
  } else {
    --pendingRow_;
  }
}

void PlainView::cleared() {
  pendingRow_ = 0;
  writtenColumns_ = 0;
}

void PlainView::editing(bool active) {
  editing_ = active;
  if (!active) {
    lineTaken_ = true;
    return;
  }
  writeRowsThrough(screen_.cursorRow() - 1);
  promptWritten_ = false;
  promptEnd_ = screen_.cursorColumn();
}

void PlainView::beforeWait() {
  // Whoever is at the other end sees the prompt before typing.
  if (editing_ && !promptWritten_) writePrompt();
}

void PlainView::redraw() {
  // Continued after a stop, with the shell's own lines written meanwhile:
  // the prompt being answered goes out again on a line of its own, as line
  // editors write theirs, with what of the line the game has taken.
  if (!editing_ || screen_.cursorRow() != pendingRow_) return;
  for (int column = 0; column < screen_.cursorColumn(); ++column) {
    glyphs_.append(out_, screen_.cell(pendingRow_, column).character);
  }
  writtenColumns_ = screen_.cursorColumn();
  promptWritten_ = true;
}

void PlainView::handBack(bool showRest) {
  if (!showRest) {
    // A row left open, a prompt say, is ended: whatever writes next, the
    // shell or the game after a stop, starts on a line of its own.
    if (writtenColumns_ > 0) out_ += '\n';
    writtenColumns_ = 0;
    return;
  }
  writeRowsThrough(screen_.cursorRow() - 1);
  const int before = static_cast<int>(out_.size());
  appendCells(pendingRow_, writtenColumns_);
  if (static_cast<int>(out_.size()) != before) out_ += '\n';
}

}  // namespace hostage
