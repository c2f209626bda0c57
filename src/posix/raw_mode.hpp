// The terminal mode the game plays in, for the edge and for anything that
// must read the keyboard as the game does.
#pragma once

#include <termios.h>

namespace hostage {

// Single keys, no echo, and no key turned into a signal or a flow stop
// (Ctrl-C, Ctrl-Z, Ctrl-\, Ctrl-S and Ctrl-Q reach the game as keys); the
// output goes out as written.
inline void makeRaw(termios& mode) {
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
}

// The terminal's own line editing and echo, but Ctrl-C, Ctrl-Z and the quit
// key are keys there too, never signals.
inline void keepLineMode(termios& mode) { mode.c_lflag &= ~static_cast<tcflag_t>(ISIG); }

}  // namespace hostage
