// The terminal mode the game itself sets, for the reference programs: single
// bytes, no echo, no signals from keys, no output processing.
#pragma once

#include <termios.h>

namespace bench {

inline bool enterRawMode(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return false;
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &mode) == 0;
}

}  // namespace bench
