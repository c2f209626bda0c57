// Shows the cell screen as plain lines of text, for pipes, files, scripts,
// screen readers and dumb terminals: no escape sequence is ever written.
//
// A row goes out as one line (trailing blanks dropped) once the print
// position leaves it by a line advance, so the output, read from the top,
// is the rows the screen showed, in order, each once. A prompt row goes out
// up to the prompt before the wait for the first key; what is typed on it
// (with any run-on rows) goes out when the line is taken, so erasing back
// across a run-on row has settled before anything of it is written.
#pragma once

#include <string>

#include "console/glyphs.hpp"
#include "console/screen_view.hpp"

namespace hostage {

class PlainView final : public ScreenView {
 public:
  // `writeTyped`: write what was typed after the prompt; off when the
  // terminal has echoed the line itself.
  PlainView(const TextScreen& screen, const Glyphs& glyphs, std::string& out, bool writeTyped);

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
  // Rows from the first one not yet written in full up to `lastRow`.
  void writeRowsThrough(int lastRow);
  // The prompt row up to the end of the prompt.
  void writePrompt();

  const TextScreen& screen_;
  const Glyphs& glyphs_;
  std::string& out_;
  const bool writeTyped_;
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
