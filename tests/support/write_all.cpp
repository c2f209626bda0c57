/*
 * Pushes a buffer through a descriptor by alternating writes with waits for room, dropping from
 * the front of the view whatever each write took.
 */
#include "support/write_all.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hostage::pty {

bool writeAll(int fd, std::string_view bytes, std::chrono::milliseconds patience) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EPIPE || errno == EIO)) return false;
    if (written < 0 && errno != EAGAIN) throw std::system_error(errno, std::generic_category(), "write");
    pollfd ready{fd, POLLOUT, 0};
    // Patience limits each wait, not the whole transfer: progress or an interrupted poll leads
    // back to write, and the next wait starts afresh.
    const int count = poll(&ready, 1, static_cast<int>(patience.count()));
    if (count == 0) return false;
    if (count < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
  }
  return true;
}

}  // namespace hostage::pty
