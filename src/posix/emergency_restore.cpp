#include "posix/emergency_restore.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "posix/descriptors.hpp"
#include "posix/signals.hpp"

namespace hostage::emergency {

namespace {

// Read only by the crash handler.
char restore[512];
std::size_t restoreLength = 0;
termios savedModes{};
volatile std::sig_atomic_t hasModes = 0;
int input = 0;
int output = 1;
volatile std::sig_atomic_t outputIsTerminal = 0;

// What goes out at once on a descriptor that does not block.
std::size_t writeNow(int fd, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(fd, bytes + done, size - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno != EINTR) {
      break;
    }
  }
  return done;
}

}  // namespace

void setRestore(std::string_view bytes) {
  restoreLength = 0;
  if (bytes.size() > sizeof restore) return;
  std::memcpy(restore, bytes.data(), bytes.size());
  restoreLength = bytes.size();
}

void setDescriptors(int keyboard, int fd, bool terminal) {
  input = keyboard;
  output = fd;
  outputIsTerminal = terminal ? 1 : 0;
}

void setModes(const termios& modes) {
  savedModes = modes;
  hasModes = 1;
}

void forget() {
  restoreLength = 0;
  hasModes = 0;
}

// If the undo does not all go at once, the output still queued for the
// terminal is dropped to make room (it is about to mean nothing) and the
// undo is sent whole after a CAN, which ends any sequence cut short; a
// terminal whose output is stopped takes nothing even then, so it is
// started for the undo alone and stopped again.
void handBackNow(int fd, bool terminal, const char* undo, std::size_t size) {
  static constexpr char kCancel = '\x18';
  if (writeNow(fd, undo, size) == size || !terminal) return;
  tcflush(fd, TCOFLUSH);
  if (writeNow(fd, &kCancel, 1) == 1) {
    writeNow(fd, undo, size);
    return;
  }
  if (tcflow(fd, TCOON) != 0) return;
  if (writeNow(fd, &kCancel, 1) == 1) writeNow(fd, undo, size);
  tcflow(fd, TCOOFF);
}

// No write waits, so neither does this.
extern "C" void onCrashSignal(int signal) {
  signals::keepRunningOnTheWayOut();
  stopBlocking();
  if (restoreLength > 0) handBackNow(output, outputIsTerminal != 0, restore, restoreLength);
  blockAgain();
  if (hasModes) tcsetattr(input, TCSANOW, &savedModes);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace hostage::emergency
