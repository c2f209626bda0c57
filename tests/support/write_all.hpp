// Writing a whole buffer to a descriptor that may take it piece by piece.
#pragma once

#include <chrono>
#include <string_view>

namespace hostage::pty {

using namespace std::chrono_literals;

// Writes every byte of `bytes` to `fd`, waiting for room when the
// descriptor does not block. False when the reader has gone (EPIPE, EIO),
// or no room came for `patience`; throws on any other error.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes, std::chrono::milliseconds patience = 10s);

}  // namespace hostage::pty
