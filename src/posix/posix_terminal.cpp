#include "posix/posix_terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console/text_screen.hpp"
#include "posix/raw_mode.hpp"

namespace hostage {

namespace {

using Clock = std::chrono::steady_clock;

// What the signal handlers share with the program: flags they raise, a pipe
// that wakes the program's poll(), and what a crash restores on its own.
volatile std::sig_atomic_t pendingTerminate = 0;  // the signal number
volatile std::sig_atomic_t pendingSuspend = 0;
volatile std::sig_atomic_t pendingResume = 0;
volatile std::sig_atomic_t pendingResize = 0;
int wakeRead = -1;
int wakeWrite = -1;

// Filled in before any mode changes, read only by the crash handler.
char emergencyRestore[512];
std::size_t emergencyRestoreLength = 0;
termios emergencyTermios{};
volatile std::sig_atomic_t emergencyHasTermios = 0;
int emergencyInput = 0;
int emergencyOutput = 1;

constexpr int kAskingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void wake() {
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
  errno = saved;
}

extern "C" void onAskingSignal(int signal) {
  switch (signal) {
    case SIGTSTP: pendingSuspend = 1; break;
    case SIGCONT: pendingResume = 1; break;
    case SIGWINCH: pendingResize = 1; break;
    default: pendingTerminate = signal; break;
  }
  wake();
}

// Only async-signal-safe calls: put the terminal's modes back, then die by
// the same signal.
extern "C" void onCrashSignal(int signal) {
  if (emergencyRestoreLength > 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(emergencyOutput, emergencyRestore, emergencyRestoreLength);
  }
  if (emergencyHasTermios) tcsetattr(emergencyInput, TCSANOW, &emergencyTermios);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// ESCDELAY, as terminal programs read it: whole milliseconds. A value that
// is no such number, or beyond ten seconds, leaves the usual wait.
std::chrono::milliseconds sequenceWaitFrom(const char* value, std::chrono::milliseconds usual) {
  constexpr long kLongest = 10000;
  if (value == nullptr || *value == '\0') return usual;
  long milliseconds = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return usual;
    milliseconds = milliseconds * 10 + (*c - '0');
    if (milliseconds > kLongest) return usual;
  }
  return std::chrono::milliseconds{milliseconds};
}

bool isTerminalUsable(const char* term) { return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0; }

struct Size {
  int rows = 0;
  int columns = 0;
};

Size terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    // Some terminals give no size: take the usual one.
    return {TextScreen::kWindowRows, TextScreen::kWidth};
  }
  return {size.ws_row, size.ws_col};
}

}  // namespace

PosixTerminal::PosixTerminal(int inputFd, int outputFd) : input_(inputFd), output_(outputFd) {}

PosixTerminal::~PosixTerminal() {
  if (open_) close();
}

TerminalSetup PosixTerminal::open() {
  TerminalSetup setup;
  std::setlocale(LC_CTYPE, "");
  setup.codeset = nl_langinfo(CODESET);
  setup.sequenceWait = sequenceWaitFrom(std::getenv("ESCDELAY"), setup.sequenceWait);
  setup.keysFromTerminal = isatty(input_) == 1;
  setup.fullScreen = isatty(output_) == 1 && isTerminalUsable(std::getenv("TERM"));
  setup.terminalEchoes = setup.keysFromTerminal && !setup.fullScreen;
  open_ = true;
  if (!setup.fullScreen) return setup;

  const Size size = terminalSize(output_);
  setup.rows = size.rows;
  setup.columns = size.columns;
  if (size.rows < TextScreen::kWindowRows || size.columns < TextScreen::kWidth) {
    open_ = false;
    std::cerr << "hostage: the terminal is " << size.columns << " columns by " << size.rows
              << " rows; the game needs at least " << TextScreen::kWidth << " by " << TextScreen::kWindowRows
              << ".\n";
    throw ProgramEnd{1};
  }

  if (setup.keysFromTerminal && tcgetattr(input_, &saved_) == 0) {
    setup.eraseChar = saved_.c_cc[VERASE];
    rawMode_ = true;
    emergencyTermios = saved_;
    emergencyHasTermios = 1;
  }
  emergencyInput = input_;
  emergencyOutput = output_;
  installSignalHandlers();
  if (rawMode_) {
    // Keys typed ahead went through the terminal's own line mode, which
    // turned each Enter into a line feed: give them back as they were typed.
    int queued = 0;
    if ((saved_.c_iflag & ICRNL) != 0 && ioctl(input_, FIONREAD, &queued) == 0) translatedAhead_ = queued;
    enterRawMode();
  }
  return setup;
}

void PosixTerminal::enterRawMode() {
  termios raw = saved_;
  makeRaw(raw);
  // TCSANOW, not TCSAFLUSH: keys typed before the start stay queued.
  tcsetattr(input_, TCSANOW, &raw);
}

void PosixTerminal::installSignalHandlers() {
  int fds[2];
  if (wakeRead < 0 && pipe(fds) == 0) {
    for (const int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  struct sigaction asking{};
  asking.sa_handler = onAskingSignal;
  sigemptyset(&asking.sa_mask);
  asking.sa_flags = 0;  // no SA_RESTART: a blocked write returns so the signal is seen
  for (const int signal : kAskingSignals) sigaction(signal, &asking, nullptr);
  struct sigaction crash{};
  crash.sa_handler = onCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (const int signal : kCrashSignals) sigaction(signal, &crash, nullptr);
  handlersInstalled_ = true;
}

void PosixTerminal::resetSignalHandlers() {
  if (!handlersInstalled_) return;
  for (const int signal : kAskingSignals) std::signal(signal, SIG_DFL);
  for (const int signal : kCrashSignals) std::signal(signal, SIG_DFL);
  handlersInstalled_ = false;
}

void PosixTerminal::change(std::string_view apply, std::string_view undo) {
  changes_.emplace_back(apply, undo);
  rebuildEmergencyRestore();
  if (!writeAll(apply)) outputGone_ = true;
}

void PosixTerminal::rebuildEmergencyRestore() {
  // CAN first: it ends any escape sequence a crash cut in two.
  std::string restore = "\x18";
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) restore += it->second;
  restore += "\r\n";
  emergencyRestoreLength = 0;
  if (restore.size() > sizeof emergencyRestore) return;
  std::memcpy(emergencyRestore, restore.data(), restore.size());
  emergencyRestoreLength = restore.size();
}

void PosixTerminal::write(std::string_view bytes) {
  if (!outputGone_ && !writeAll(bytes)) outputGone_ = true;
}

bool PosixTerminal::writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(output_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      // A terminal that takes no output must not keep the program from
      // ending when asked to.
      if (pendingTerminate != 0) return false;
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{output_, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    return false;  // the terminal or the pipe is gone
  }
  return true;
}

InputEvent PosixTerminal::read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) {
  const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  for (;;) {
    if (pendingTerminate != 0) return {.kind = InputEvent::Kind::Terminate, .signal = pendingTerminate};
    if (outputGone_) return {.kind = InputEvent::Kind::Ended};
    if (pendingSuspend != 0) {
      pendingSuspend = 0;
      return {.kind = InputEvent::Kind::Suspend};
    }
    if (pendingResume != 0) {
      pendingResume = 0;
      if (rawMode_) enterRawMode();
      applyChanges();
      return {.kind = InputEvent::Kind::Resumed};
    }
    if (pendingResize != 0) {
      pendingResize = 0;
      const Size size = terminalSize(output_);
      return {.kind = InputEvent::Kind::Resized, .rows = size.rows, .columns = size.columns};
    }

    int waitMs = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      waitMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd fds[2] = {{input_, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const int ready = poll(fds, wakeRead >= 0 ? 2 : 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return {.kind = InputEvent::Kind::Ended};
    }
    if (ready == 0) return {.kind = InputEvent::Kind::TimedOut};
    if (wakeRead >= 0 && (fds[1].revents & POLLIN) != 0) {
      char drain[64];
      while (::read(wakeRead, drain, sizeof drain) > 0) {
      }
      continue;
    }
    // A signal that came with the key is seen before the key is taken.
    if (pendingTerminate != 0 || pendingSuspend != 0 || pendingResume != 0 || pendingResize != 0) continue;
    if (fds[0].revents == 0) continue;
    const ssize_t count = ::read(input_, buffer.data(), buffer.size());
    if (count > 0) {
      for (ssize_t i = 0; i < count && translatedAhead_ > 0; ++i, --translatedAhead_) {
        if (buffer[i] == '\n') buffer[i] = '\r';
      }
      return {.kind = InputEvent::Kind::Bytes, .count = static_cast<std::size_t>(count)};
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // End of file, or EIO from a terminal that has gone away: no key will
    // ever come, so the run must end rather than wait or spin.
    return {.kind = InputEvent::Kind::Ended};
  }
}

void PosixTerminal::applyChanges() {
  std::string apply;
  for (const auto& change : changes_) apply += change.first;
  write(apply);
}

void PosixTerminal::undoChanges() {
  std::string undo;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) undo += it->second;
  write(undo);
  if (rawMode_) tcsetattr(input_, TCSANOW, &saved_);
}

void PosixTerminal::close() {
  if (!open_) return;
  undoChanges();
  changes_.clear();
  emergencyRestoreLength = 0;
  emergencyHasTermios = 0;
  rawMode_ = false;
  resetSignalHandlers();
  open_ = false;
}

void PosixTerminal::suspend() {
  undoChanges();
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  // Continued: take the terminal back.
  installSignalHandlers();
  pendingResume = 0;
  if (rawMode_) enterRawMode();
  applyChanges();
}

void PosixTerminal::terminateBy(int signal) {
  resetSignalHandlers();
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace hostage
