// Shows the cell screen as plain lines of text, for pipes, files, scripts,
// screen readers and dumb terminals: no escape sequence is ever written.
//
// A row goes out as one line (trailing blanks dropped) once the print
// position leaves it by a line advance, so the output, read from the top,
// is the rows the screen showed, in order, each once. A prompt row goes out
// up to the prompt before the wait for the first key; what is typed on it
// (with any run-on rows) goes out when the line is taken, so erasing back
// across a run-on row has settled before anything of it is written.
//
// For a view narrower than the screen (the page's text view), a row may end
// in a mark just before its line feed, telling how it reads there
// (RowLayout): kContinuesMark for a row whose paragraph goes on in the next
// row, kSpacedMark for a spaced title. The marks are C0 controls, which no
// row holds otherwise: the glyphs show a control byte as a stand-in, and
// what is typed is printable ASCII. Lines for a pipe or a file carry none.
#pragma once

#include <string>

#include "console/glyphs.hpp"
#include "console/screen_view.hpp"

namespace hostage {

class PlainView final : public ScreenView {
 public:
  static constexpr char kContinuesMark = '\x1e';
  static constexpr char kSpacedMark = '\x1f';

  // `writeTyped`: write what was typed after the prompt; off when the
  // terminal has echoed the line itself. `markRows`: end rows in their
  // marks.
  PlainView(const TextScreen& screen, const Glyphs& glyphs, std::string& out, bool writeTyped,
            bool markRows = false);

  void cellsWritten(int, int, int) override {}
  void lineAdvancing(int row) override;
  void scrolling() override;
  void cleared() override;

  void beforeWait() override;
  void editing(bool active) override;
  void cursorVisibilityChanged() override {}
  void handBack(bool showRest) override;
  void handedBack(bool) override {}
  void resize(int, int) override {}
  void redraw() override;

 private:
  // The cells of `row` from `fromColumn` to its last non-blank one.
  void appendCells(int row, int fromColumn);
  // The line feed that ends `row`, after its mark.
  void endRow(int row);
  // Rows from the first one not yet written in full up to `lastRow`.
  void writeRowsThrough(int lastRow);
  // The prompt row up to the end of the prompt.
  void writePrompt();

  const TextScreen& screen_;
  const Glyphs& glyphs_;
  std::string& out_;
  const bool writeTyped_;
  const bool markRows_;
  // The first row not yet written in full, and how much of it has been.
  int pendingRow_ = 0;
  int writtenColumns_ = 0;
  bool editing_ = false;
  bool promptWritten_ = false;
  // The next line advance ends a line just taken.
  bool lineTaken_ = false;
  int promptEnd_ = 0;
};

}  // namespace hostage
