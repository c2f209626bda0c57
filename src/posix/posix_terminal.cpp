#include "posix/posix_terminal.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/pattern.hpp"
#include "console/text_screen.hpp"
#include "posix/descriptor_wait.hpp"
#include "posix/raw_mode.hpp"
#include "posix/words_out.hpp"

namespace hostage {

namespace {

using Clock = std::chrono::steady_clock;

// What the signal handlers share with the program: flags they raise, a pipe
// that wakes the program's wait, and what a crash restores on its own.
volatile std::sig_atomic_t pendingTerminate = 0;  // the signal number
volatile std::sig_atomic_t pendingSuspend = 0;
volatile std::sig_atomic_t pendingResume = 0;
volatile std::sig_atomic_t pendingResize = 0;
// The continues caught so far, and how many had been when the last stop was
// asked for: a stop that a continue has followed is not acted on.
std::atomic<unsigned> continues{0};
std::atomic<unsigned> continuesAtStop{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
int wakeRead = -1;
int wakeWrite = -1;

// Filled in before any mode changes, read only by the crash handler.
char emergencyRestore[512];
std::size_t emergencyRestoreLength = 0;
termios emergencyTermios{};
volatile std::sig_atomic_t emergencyHasTermios = 0;
int emergencyInput = 0;
int emergencyOutput = 1;
volatile std::sig_atomic_t emergencyOutputIsTerminal = 0;

// The output, when the program has no description of it of its own and
// writes through the blocking one it shares with the shell (-1 otherwise),
// and that description's flags at start. From the moment the run is asked
// to end until it is over, that description does not block either.
int sharedOutput = -1;
int sharedOutputFlags = 0;

void stopBlocking() {
  if (sharedOutput >= 0) fcntl(sharedOutput, F_SETFL, sharedOutputFlags | O_NONBLOCK);
}

void blockAgain() {
  if (sharedOutput >= 0) fcntl(sharedOutput, F_SETFL, sharedOutputFlags);
}

// Faults of the program's own: the handler restores the terminal itself and
// dies by the signal. The kernel delivers these even when ignored, so an
// ignore inherited at start changes nothing and they are always caught.
constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The same handling, for signals that may come from the program's own
// instructions as well as from outside.
constexpr int kTrapSignals[] = {SIGTRAP, SIGSYS};

// Every other signal whose default action ends the process: the program
// hands the terminal back in its loop, then dies by it.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,  SIGUSR2,
                              SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGPROF, SIGVTALRM};
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
  return signals;
}

// On a way out the program may be a background job: neither a write nor
// handing the modes back may stop it.
void keepRunningOnTheWayOut() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTTOU);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
}

void drainWake() {
  char drain[64];
  while (::read(wakeRead, drain, sizeof drain) > 0) {
  }
}

void wake() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
}

extern "C" void onAskingSignal(int signal) {
  const int saved = errno;
  switch (signal) {
    case SIGTSTP:
      pendingSuspend = 1;
      continuesAtStop = continues.load();
      break;
    // A continue answers a stop not yet acted on, and drops it.
    case SIGCONT:
      ++continues;
      pendingResume = 1;
      pendingSuspend = 0;
      break;
    case SIGWINCH: pendingResize = 1; break;
    default:
      pendingTerminate = signal;
      // A write that has not begun yet must not wait either.
      stopBlocking();
      break;
  }
  wake();
  errno = saved;
}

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

// The undo on a way out, which must not wait for a terminal that takes
// nothing. Async-signal-safe. If it does not all go at once, the output
// still queued for the terminal is dropped to make room (it is about to
// mean nothing) and the undo is sent whole after a CAN, which ends any
// sequence cut short; a terminal whose output is stopped takes nothing even
// then, so it is started for the undo alone and stopped again.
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

// Only async-signal-safe calls: put the terminal's modes back, then die by
// the same signal. No write waits, so neither does this.
extern "C" void onCrashSignal(int signal) {
  keepRunningOnTheWayOut();
  stopBlocking();
  if (emergencyRestoreLength > 0) {
    handBackNow(emergencyOutput, emergencyOutputIsTerminal != 0, emergencyRestore, emergencyRestoreLength);
  }
  blockAgain();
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

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    // Some terminals give no size: take the usual one.
    return {TextScreen::kWindowRows, TextScreen::kWidth};
  }
  return {size.ws_row, size.ws_col};
}

// The program's own descriptors keep clear of 0, 1 and 2, which may have
// been closed at start and must stay what they were.
int aboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

// A description of the output that is the program's own and never blocks,
// so a stalled terminal or reader cannot keep a signal from ending the run;
// the flag is not set on the description the shell shares. Files are left
// as they are: a new description would not share their offset.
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

// Both descriptors are the same terminal: what it echoes is seen among the
// output.
bool sameTerminal(int a, int b) {
  struct stat first{};
  struct stat second{};
  return isatty(a) == 1 && isatty(b) == 1 && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

void keepLineMode(termios& modes) {
  // The terminal's own line editing and echo, but Ctrl-C, Ctrl-Z and the
  // quit key are keys there too, never signals.
  modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
}

}  // namespace

PosixTerminal::PosixTerminal(const words::ProgramWords& words, LocaleCharset charset, int inputFd, int outputFd)
    : input_(inputFd), output_(outputFd), writeFd_(outputFd), words_(words), charset_(std::move(charset)) {}

PosixTerminal::~PosixTerminal() {
  if (open_) close();
}

TerminalSetup PosixTerminal::open() {
  TerminalSetup setup;
  setup.codeset = charset_.codeset;
  setup.glyphs = charset_.glyphs;
  setup.tooSmallNotice = words_.tooSmallNotice;
  setup.sequenceWait = sequenceWaitFrom(std::getenv("ESCDELAY"), setup.sequenceWait);
  // An input that no read can ever take from ends the run before it starts.
  if (const int inputFlags = fcntl(input_, F_GETFL); inputFlags < 0 || (inputFlags & O_ACCMODE) == O_WRONLY) {
    sayOnStandardError(inCharset(inputFlags < 0 ? words_.inputClosed : words_.inputWriteOnly, charset_.glyphs));
    throw ProgramEnd{1};
  }
  inputIsTerminal_ = isatty(input_) == 1;
  outputIsTerminal_ = isatty(output_) == 1;
  setup.keysFromTerminal = inputIsTerminal_;
  setup.fullScreen = outputIsTerminal_ && isTerminalUsable(std::getenv("TERM"));
  setup.terminalEchoes = setup.keysFromTerminal && !setup.fullScreen;
  setup.marksPastes = setup.keysFromTerminal && setup.fullScreen;
  setup.echoInOutput = sameTerminal(input_, output_);

  if (setup.fullScreen) {
    const TerminalSize size = terminalSize(output_);
    setup.rows = size.rows;
    setup.columns = size.columns;
    if (size.rows < TextScreen::kWindowRows || size.columns < TextScreen::kWidth) {
      sayOnStandardError(inCharset(fill(words_.terminalTooSmall,
                                        {words::counted(words_, size.columns, words_.column),
                                         words::counted(words_, size.rows, words_.row),
                                         std::to_string(TextScreen::kWidth), std::to_string(TextScreen::kWindowRows)}),
                                   charset_.glyphs));
      throw ProgramEnd{1};
    }
  }
  open_ = true;

  if (const int copy = nonBlockingCopy(output_); copy >= 0) {
    writeFd_ = copy;
  } else if (const int flags = fcntl(output_, F_GETFL); flags >= 0 && (flags & O_NONBLOCK) == 0) {
    sharedOutput = output_;
    sharedOutputFlags = flags;
  }
  if (setup.keysFromTerminal && tcgetattr(input_, &saved_) == 0) {
    setup.eraseChar = saved_.c_cc[VERASE];
    ours_ = saved_;
    if (setup.fullScreen) {
      makeRaw(ours_);
    } else {
      keepLineMode(ours_);
    }
    ownsModes_ = true;
    emergencyTermios = saved_;
    emergencyHasTermios = 1;
  }
  emergencyInput = input_;
  emergencyOutput = writeFd_;
  emergencyOutputIsTerminal = outputIsTerminal_ ? 1 : 0;
  installSignalHandlers();
  if (ownsModes_ && setup.fullScreen) {
    // Keys typed ahead went through the terminal's own line mode, which
    // turned each Enter into a line feed: give them back as they were typed.
    int queued = 0;
    if ((saved_.c_iflag & ICRNL) != 0 && ioctl(input_, FIONREAD, &queued) == 0) translatedAhead_ = queued;
  }
  applyModes();
  return setup;
}

void PosixTerminal::applyModes() {
  // TCSANOW, not TCSAFLUSH: keys typed before the start stay queued.
  modesSet_ = ownsModes_ && tcsetattr(input_, TCSANOW, &ours_) == 0;
}

void PosixTerminal::installSignalHandlers() {
  int fds[2];
  if (wakeRead < 0 && pipe(fds) == 0) {
    wakeRead = aboveStandard(fds[0]);
    wakeWrite = aboveStandard(fds[1]);
    // Each end its own flags, as pipe2() would set them where it exists.
    for (const int end : {wakeRead, wakeWrite}) {
      fcntl(end, F_SETFD, FD_CLOEXEC);
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    }
  }
  // No SA_RESTART: a blocked write or wait returns so the signal is seen.
  // A signal the parent set to be ignored (nohup, trap '' HUP) stays so.
  for (const int signal : endingSignals()) watch(signal, onAskingSignal, 0, true);
  watch(SIGTSTP, onAskingSignal, 0, true);
  // They only tell the program something; catching them changes nothing else.
  watch(SIGCONT, onAskingSignal, 0, false);
  watch(SIGWINCH, onAskingSignal, 0, false);
  for (const int signal : kTrapSignals) watch(signal, onCrashSignal, SA_RESETHAND, true);
  for (const int signal : kFaultSignals) watch(signal, onCrashSignal, SA_RESETHAND, false);
}

void PosixTerminal::watch(int signal, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction previous{};
  if (sigaction(signal, nullptr, &previous) != 0) return;
  if (keepIgnored && previous.sa_handler == SIG_IGN) return;
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // A stop and a continue that come together are seen in the order they
  // came, neither handler cutting into the other.
  if (handler == onAskingSignal) {
    sigaddset(&action.sa_mask, SIGTSTP);
    sigaddset(&action.sa_mask, SIGCONT);
  }
  action.sa_flags = flags;
  if (sigaction(signal, &action, nullptr) == 0) watched_.push_back(signal);
}

void PosixTerminal::resetSignalHandlers() {
  for (const int signal : watched_) std::signal(signal, SIG_DFL);
  watched_.clear();
}

void PosixTerminal::change(std::string_view apply, std::string_view undo) {
  changes_.emplace_back(apply, undo);
  rebuildEmergencyRestore();
  changesShown_ = true;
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

bool PosixTerminal::write(std::string_view bytes) {
  if (!outputGone_ && !writeAll(bytes)) outputGone_ = true;
  return !outputGone_;
}

bool PosixTerminal::writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(writeFd_, bytes.data(), bytes.size());
    const int error = written < 0 ? errno : 0;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    if (error != 0 && error != EINTR && error != EAGAIN && error != EWOULDBLOCK) {
      noteFailure(words_.cannotWriteOutput, error);
      return false;
    }
    if (bytes.empty()) break;
    // Once the program is asked to end, what does not go out at once is
    // given up: a terminal that takes no output must not keep it alive.
    if (pendingTerminate != 0) return false;
    if (error == EAGAIN || error == EWOULDBLOCK) waitUntilWritable();
  }
  return true;
}

void PosixTerminal::waitUntilWritable() {
  // The output's own descriptor is the same terminal or pipe, and one that
  // select() can watch however many descriptors are open. A signal's flag
  // stays raised for read() to see; its wake-up is spent.
  if (waitFor(output_, Direction::Write, wakeRead, -1).woken) drainWake();
}

int PosixTerminal::exitStatus(int status) const {
  if (failure_.empty()) return status;
  sayOnStandardError(inCharset(failure_, charset_.glyphs));
  return 1;
}

void PosixTerminal::noteFailure(std::string_view what, int error) {
  // A hung-up terminal is gone rather than failing, as is a closed pipe
  // whose SIGPIPE is about to end the run.
  if (error == EIO && outputIsTerminal_) return;
  if (error == EPIPE && pendingTerminate == SIGPIPE) return;
  if (failure_.empty()) failure_ = std::string(what) + ": " + errorText(words_, error);
}

InputEvent PosixTerminal::read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) {
  const auto deadline = timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  for (;;) {
    if (pendingTerminate != 0) return terminate();
    if (outputGone_) return {.kind = InputEvent::Kind::Ended};
    if (pendingSuspend != 0) {
      pendingSuspend = 0;
      return {.kind = InputEvent::Kind::Suspend};
    }
    if (pendingResume != 0) {
      pendingResume = 0;
      applyModes();
      applyChanges();
      return resumed();
    }
    if (pendingResize != 0) {
      pendingResize = 0;
      const TerminalSize size = terminalSize(output_);
      return {.kind = InputEvent::Kind::Resized, .rows = size.rows, .columns = size.columns};
    }

    int waitMs = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      waitMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    const Readiness ready = waitFor(input_, Direction::Read, wakeRead, waitMs);
    if (ready.count < 0) {
      if (errno == EINTR) continue;
      // No key can be waited for; the input has not ended, the run fails.
      noteFailure(words_.cannotReadInput, errno);
      return {.kind = InputEvent::Kind::Ended};
    }
    if (ready.count == 0) return {.kind = InputEvent::Kind::TimedOut};
    if (ready.woken) {
      drainWake();
      continue;
    }
    // A signal that came with the key is seen before the key is taken.
    if (pendingTerminate != 0 || pendingSuspend != 0 || pendingResume != 0 || pendingResize != 0) continue;
    if (!ready.descriptor) continue;
    const ssize_t count = ::read(input_, buffer.data(), buffer.size());
    if (count > 0) {
      for (ssize_t i = 0; i < count && translatedAhead_ > 0; ++i, --translatedAhead_) {
        if (buffer[i] == '\n') buffer[i] = '\r';
      }
      return {.kind = InputEvent::Kind::Bytes, .count = static_cast<std::size_t>(count)};
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // End of file, an input closed or not open for reading, or EIO from a
    // terminal that has gone away: no key will ever come, so the run ends
    // rather than wait or spin. Any other error is a failure to read.
    if (count < 0 && errno != EBADF && !(errno == EIO && inputIsTerminal_)) {
      noteFailure(words_.cannotReadInput, errno);
    }
    return {.kind = InputEvent::Kind::Ended};
  }
}

InputEvent PosixTerminal::terminate() {
  keepRunningOnTheWayOut();
  return {.kind = InputEvent::Kind::Terminate, .signal = pendingTerminate};
}

void PosixTerminal::applyChanges() {
  std::string apply;
  for (const auto& change : changes_) apply += change.first;
  changesShown_ = true;
  write(apply);
}

void PosixTerminal::undoChanges() {
  if (changesShown_) sendUndo();
  changesShown_ = false;
  // Another process group in the foreground (the shell that took the
  // terminal while the program was stopped) has set modes of its own.
  const pid_t foreground = tcgetpgrp(input_);
  if (modesSet_ && (foreground < 0 || foreground == getpgrp())) tcsetattr(input_, TCSANOW, &saved_);
  modesSet_ = false;
}

void PosixTerminal::sendUndo() {
  std::string undo;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) undo += it->second;
  // Asked to end, the output may have been given up as stalled: the undo
  // is still sent, without waiting.
  const bool sent = pendingTerminate == 0 && !outputGone_ && writeAll(undo);
  if (!sent && pendingTerminate != 0) handBackNow(writeFd_, outputIsTerminal_, undo.data(), undo.size());
}

void PosixTerminal::close() {
  if (!open_) return;
  open_ = false;
  undoChanges();
  blockAgain();
  sharedOutput = -1;
  changes_.clear();
  emergencyRestoreLength = 0;
  emergencyHasTermios = 0;
  ownsModes_ = false;
  // A signal that asked the program to end as it was ending still ends it.
  if (pendingTerminate != 0) terminateBy(pendingTerminate);
  resetSignalHandlers();
}

InputEvent PosixTerminal::suspend() {
  undoChanges();
  struct sigaction ours{};
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  // A continue sent before the stop is generated continues nothing, and
  // the stop then discards it. So the stop is made pending while blocked,
  // and only then is a continue looked for: one since the request is
  // counted, and one from here on discards the pending stop itself.
  sigset_t stop;
  sigset_t before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, &before);
  sigaction(SIGTSTP, &byDefault, &ours);
  kill(getpid(), SIGTSTP);
  if (continues.load() != continuesAtStop.load()) {
    struct sigaction ignore = byDefault;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTSTP, &ignore, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  // Continued, or never stopped: take the terminal back, unless asked to end
  // meanwhile, as by a shell's kill of a stopped job, which continues it to
  // see the signal.
  sigaction(SIGTSTP, &ours, nullptr);
  pendingResume = 0;
  if (pendingTerminate == 0) applyModes();
  if (pendingTerminate != 0) return terminate();
  applyChanges();
  return resumed();
}

InputEvent PosixTerminal::resumed() const {
  // The window may have changed while another program had the terminal,
  // which was told of it instead.
  const TerminalSize size = terminalSize(output_);
  return {.kind = InputEvent::Kind::Resumed, .rows = size.rows, .columns = size.columns};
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
