// Draws the cell screen on a terminal that understands xterm's escape
// sequences, change by change: a written cell costs at most a cursor move
// and the character's bytes, a scroll is one scroll of the terminal.
//
// The sequences used (CSI is ESC [):
//   CSI row;col H   move the cursor        CSI col G   move within the row
//   CSI 2 J         clear the screen       CSI top;bottom r   scroll region
//   CSI K           erase to the row's end
//   CSI ? 25 l / h  hide / show cursor     CSI ? 7 l / h      autowrap off / on
//   CR, LF, BS      column 0, down one (scrolling at the region's bottom), left one
//
// Autowrap is off, so writing the last column leaves the cursor there; the
// scroll region is rows 1 to 24, so row 25 and below never move. The screen
// is cleared only when the game clears it: a repaint writes over each row
// and erases the rest of it, so a terminal keeps no copy of the screen in
// its history for a repaint.
//
// On a terminal too small for the text window a short notice stands in for
// the screen; the model goes on changing unseen and is painted whole once
// the terminal is large enough again.
#pragma once

#include <string>

#include "console/glyphs.hpp"
#include "console/terminal.hpp"
#include "console/screen_view.hpp"

namespace hostage {

class FullScreenView final : public ScreenView {
 public:
  FullScreenView(const TextScreen& screen, const Glyphs& glyphs, std::string& out, int rows, int columns,
                 std::string_view notice = kTooSmallNotice);

  // The scroll region that keeps rows below the text window still.
  static std::string scrollRegionFor(int rows);

  void cellsWritten(int row, int column, int count) override;
  void lineAdvancing(int) override {}
  void scrolling() override;
  void cleared() override;

  void beforeWait() override;
  void editing(bool) override {}
  void cursorVisibilityChanged() override;
  void handBack(bool showRest) override;
  void handedBack(bool showRest) override;
  void resize(int rows, int columns) override;
  void redraw() override;

 private:
  // The whole text window is on the terminal: it is drawn change by change.
  bool fits() const;
  void moveTo(int row, int column);
  void appendCells(int row, int fromColumn, int toColumn);
  void moveCursorToPrintPosition();
  void paintModel();
  void paintNotice();
  // From the row the cursor is on, which holds `used` columns: the rest of
  // it erased.
  void eraseRestOfRow(int used);

  const TextScreen& screen_;
  const Glyphs& glyphs_;
  std::string& out_;
  int rows_;
  int columns_;
  // Where the terminal's cursor is; -1 when not known.
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
  bool cursorShown_ = false;
  // The terminal does not show what it should: paint it before the next wait.
  bool stale_ = false;
  // How many rows the notice took when last painted.
  int noticeRows_ = 0;
  // The notice's pattern (TerminalSetup::tooSmallNotice).
  std::string_view notice_;
};

}  // namespace hostage
