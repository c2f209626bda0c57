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
  // The run is over: the cursor to the print position, and with `showRest`
  // whatever the screen shows that has not gone out yet.
  virtual void handBack(bool showRest) = 0;
  // The terminal now has this size, or lost what it showed: draw it again.
  virtual void resize(int rows, int columns) = 0;
  virtual void redraw() = 0;
};

}  // namespace hostage
