// The terminal mode the game itself sets, for the reference programs.
#pragma once

#include <termios.h>

#include "posix/raw_mode.hpp"

namespace bench {

inline bool enterRawMode(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return false;
  hostage::makeRaw(mode);
  return tcsetattr(fd, TCSANOW, &mode) == 0;
}

}  // namespace bench
