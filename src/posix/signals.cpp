/*
 * Turns signals into flags and counts that the program reads when it is ready, and wakes its wait
 * for them. onAskingSignal stores what came, then writes a byte to a pipe; the pipe has to be open
 * by then, or the flag is raised with no wake-up. Draining relies on the non-blocking mode set at
 * opening.
 */
#include "posix/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/descriptors.hpp"

namespace hostage::signals {

volatile std::sig_atomic_t pendingTerminate = 0;
volatile std::sig_atomic_t pendingSuspend = 0;
volatile std::sig_atomic_t pendingResume = 0;
volatile std::sig_atomic_t pendingResize = 0;
std::atomic<unsigned> continues{0};
std::atomic<unsigned> continuesAtStop{0};
// The handler may interrupt a load or an increment; a lock inside the atomic could then deadlock.
static_assert(std::atomic<unsigned>::is_always_lock_free);
int wakeRead = -1;
int wakeWrite = -1;

namespace {

void wake() {
  const char byte = 0;
  // A full pipe refuses the byte, but what it holds already wakes the reader.
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
}

}  // namespace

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

void openWakePipe() {
  int fds[2];
  if (wakeRead >= 0 || pipe(fds) != 0) return;
  wakeRead = aboveStandard(fds[0]);
  wakeWrite = aboveStandard(fds[1]);
  // Each end its own flags, as pipe2() would set them where it exists.
  for (const int end : {wakeRead, wakeWrite}) {
    fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
}

void drainWake() {
  char drain[64];
  // Ends when the empty pipe makes read() fail with EAGAIN.
  while (::read(wakeRead, drain, sizeof drain) > 0) {
  }
}

void keepRunningOnTheWayOut() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTTOU);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
}

extern "C" void onAskingSignal(int signal) {
  // write() may change errno under the code interrupted.
  const int saved = errno;
  switch (signal) {
    case SIGTSTP:
      pendingSuspend = 1;
      // With 3 continues counted here, a fourth makes stopProcess drop this stop.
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

}  // namespace hostage::signals
