#include "posix/descriptors.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/text_screen.hpp"

namespace hostage {

namespace {

// -1 while there is no shared output to mind.
int sharedOutput = -1;
int sharedOutputFlags = 0;

}  // namespace

int aboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

int nonBlockingCopy(int fd) {
  struct stat status{};
  if (fstat(fd, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) return -1;
  // Never more access than the descriptor has: one open only for reading
  // fails to write like any other, rather than gain a way to write.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return aboveStandard(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool sameTerminal(int a, int b) {
  struct stat first{};
  struct stat second{};
  return isatty(a) == 1 && isatty(b) == 1 && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    // Some terminals give no size: take the usual one.
    return {TextScreen::kWindowRows, TextScreen::kWidth};
  }
  return {size.ws_row, size.ws_col};
}

void shareOutput(int fd, int flags) {
  sharedOutput = fd;
  sharedOutputFlags = flags;
}

void stopSharingOutput() { sharedOutput = -1; }

void stopBlocking() {
  if (sharedOutput >= 0) fcntl(sharedOutput, F_SETFL, sharedOutputFlags | O_NONBLOCK);
}

void blockAgain() {
  if (sharedOutput >= 0) fcntl(sharedOutput, F_SETFL, sharedOutputFlags);
}

}  // namespace hostage
