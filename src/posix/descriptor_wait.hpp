// The program's one way to wait: for a descriptor to be readable or
// writable, or for the signal handlers' wake-up pipe, whichever comes
// first. It waits in poll(), or in select() where poll() cannot wait on a
// terminal: on Apple systems and in a build with HOSTAGE_WAIT=select from
// the start, elsewhere from the first time poll() refuses a descriptor that
// is open.
#pragma once

namespace hostage {

enum class Direction { Read, Write };

struct Readiness {
  // Below zero: the wait failed (errno says why); zero: the time ran out.
  int count = 0;
  // The descriptor is ready, or will not block: at its end, or not open.
  bool descriptor = false;
  bool woken = false;
};

// `wake` may be -1 (no pipe); `timeoutMs` -1 waits as long as it takes.
Readiness waitFor(int fd, Direction direction, int wake, int timeoutMs);

}  // namespace hostage
