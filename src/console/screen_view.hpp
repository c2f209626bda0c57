// How the cell screen reaches the outside: a view listens to TextScreen and
// appends the bytes that show its changes to the console's output buffer.
#pragma once

#include <string>

#include "console/text_screen.hpp"

namespace hostage {

class ScreenView : public ScreenObserver {
 public:
  // Before the program waits for a key: whatever is still owed to the
  // outside (the cursor's place and look, a prompt not yet written).
  virtual void beforeWait() = 0;
  // A command line is being typed (true) or has been taken (false).
  virtual void editing(bool active) = 0;
  // The screen's cursorVisible has changed.
  virtual void cursorVisibilityChanged() = 0;
  // The run is over, or stops for a while. With `showRest` (the game's own
  // end) the cursor goes to the print position, and whatever the screen
  // shows that has not gone out yet goes out; without it (the input ended,
  // a signal came) the cursor is left at the start of a row of its own,
  // where the shell can write next: a plain transcript ends its open row.
  virtual void handBack(bool showRest) = 0;
  // The terminal is the shell's again: with `showRest`, what the screen
  // could not show of the run's end goes out now, as plain lines.
  virtual void handedBack(bool showRest) = 0;
  // The terminal now has this size: it is drawn again before the next wait.
  virtual void resize(int rows, int columns) = 0;
  // The terminal lost what it showed: draw it again now.
  virtual void redraw() = 0;
};

}  // namespace hostage
