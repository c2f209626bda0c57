#include "posix/descriptor_wait.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>

#include <algorithm>
#include <cerrno>

namespace hostage {

namespace {

#if defined(__APPLE__) || defined(HOSTAGE_WAIT_SELECT)
// The terminal is a device, and poll() there answers POLLNVAL for devices.
bool selectOnly = true;
#else
bool selectOnly = false;
#endif

Readiness waitBySelect(int fd, Direction direction, int wake, int timeoutMs) {
  if (fd >= FD_SETSIZE) {
    errno = EINVAL;
    return {.count = -1};
  }
  // Beyond what select() can watch, the wake-up pipe is done without: a
  // signal still cuts the wait short, as no handler restarts it.
  if (wake >= FD_SETSIZE) wake = -1;
  fd_set readable;
  fd_set writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_SET(fd, direction == Direction::Read ? &readable : &writable);
  if (wake >= 0) FD_SET(wake, &readable);
  timeval limit{.tv_sec = timeoutMs / 1000, .tv_usec = (timeoutMs % 1000) * 1000};
  const int count = select(std::max(fd, wake) + 1, &readable, &writable, nullptr, timeoutMs < 0 ? nullptr : &limit);
  if (count <= 0) return {.count = count};
  return {.count = count,
          .descriptor = FD_ISSET(fd, direction == Direction::Read ? &readable : &writable) != 0,
          .woken = wake >= 0 && FD_ISSET(wake, &readable) != 0};
}

}  // namespace

Readiness waitFor(int fd, Direction direction, int wake, int timeoutMs) {
  if (selectOnly) return waitBySelect(fd, direction, wake, timeoutMs);
  pollfd fds[2] = {{fd, static_cast<short>(direction == Direction::Read ? POLLIN : POLLOUT), 0}, {wake, POLLIN, 0}};
  // Without a pipe only the first entry is passed.
  const int count = poll(fds, wake >= 0 ? 2 : 1, timeoutMs);
  // Refused, though open: a poll() that cannot wait on this kind of file.
  if (count > 0 && (fds[0].revents & POLLNVAL) != 0 && fcntl(fd, F_GETFD) != -1) {
    selectOnly = true;
    return waitBySelect(fd, direction, wake, timeoutMs);
  }
  if (count <= 0) return {.count = count};
  // Any event counts for the descriptor, since poll() also reports errors and hang-ups that were
  // not asked for.
  return {.count = count, .descriptor = fds[0].revents != 0, .woken = wake >= 0 && (fds[1].revents & POLLIN) != 0};
}

}  // namespace hostage
