#include "posix/posix_terminal.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/pattern.hpp"
#include "console/text_screen.hpp"
#include "posix/descriptor_wait.hpp"
#include "posix/descriptors.hpp"
#include "posix/emergency_restore.hpp"
#include "posix/raw_mode.hpp"
#include "posix/signals.hpp"
#include "posix/stop.hpp"
#include "posix/words_out.hpp"

namespace hostage {

using signals::pendingResize;
using signals::pendingResume;
using signals::pendingSuspend;
using signals::pendingTerminate;

namespace {

using Clock = std::chrono::steady_clock;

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
    shareOutput(output_, flags);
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
    emergency::setModes(saved_);
  }
  emergency::setDescriptors(input_, writeFd_, outputIsTerminal_);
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
  signals::openWakePipe();
  // No SA_RESTART: a blocked write or wait returns so the signal is seen.
  // A signal the parent set to be ignored (nohup, trap '' HUP) stays so.
  for (const int signal : signals::endingSignals()) watch(signal, signals::onAskingSignal, 0, true);
  watch(SIGTSTP, signals::onAskingSignal, 0, true);
  // They only tell the program something; catching them changes nothing else.
  watch(SIGCONT, signals::onAskingSignal, 0, false);
  watch(SIGWINCH, signals::onAskingSignal, 0, false);
  for (const int signal : signals::kTrapSignals) watch(signal, emergency::onCrashSignal, SA_RESETHAND, true);
  for (const int signal : signals::kFaultSignals) watch(signal, emergency::onCrashSignal, SA_RESETHAND, false);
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
  if (handler == signals::onAskingSignal) {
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
  emergency::setRestore(restore);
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
  if (waitFor(output_, Direction::Write, signals::wakeRead, -1).woken) signals::drainWake();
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
    const Readiness ready = waitFor(input_, Direction::Read, signals::wakeRead, waitMs);
    if (ready.count < 0) {
      if (errno == EINTR) continue;
      // No key can be waited for; the input has not ended, the run fails.
      noteFailure(words_.cannotReadInput, errno);
      return {.kind = InputEvent::Kind::Ended};
    }
    if (ready.count == 0) return {.kind = InputEvent::Kind::TimedOut};
    if (ready.woken) {
      signals::drainWake();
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
  signals::keepRunningOnTheWayOut();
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
  if (!sent && pendingTerminate != 0) emergency::handBackNow(writeFd_, outputIsTerminal_, undo.data(), undo.size());
}

void PosixTerminal::close() {
  if (!open_) return;
  open_ = false;
  undoChanges();
  blockAgain();
  stopSharingOutput();
  changes_.clear();
  emergency::forget();
  ownsModes_ = false;
  // A signal that asked the program to end as it was ending still ends it.
  if (pendingTerminate != 0) terminateBy(pendingTerminate);
  resetSignalHandlers();
}

InputEvent PosixTerminal::suspend() {
  undoChanges();
  stopProcess();
  // Continued, or never stopped: take the terminal back, unless asked to end
  // meanwhile, as by a shell's kill of a stopped job, which continues it to
  // see the signal.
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
