#include "posix/stop.hpp"

#include <signal.h>
#include <unistd.h>

#include "posix/signals.hpp"

namespace hostage {

void stopProcess() {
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
  if (signals::continues.load() != signals::continuesAtStop.load()) {
    struct sigaction ignore = byDefault;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTSTP, &ignore, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace hostage
