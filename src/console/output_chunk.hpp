// How the console's output goes out while it answers keys typed ahead.
#pragma once

#include <cstddef>

namespace hostage {

// Output waits for the next key wait, but no longer than this many bytes, so
// a long burst of typed-ahead commands neither holds replies back nor grows
// the buffer. Well under what a pseudo-terminal holds (about 20 KiB), so a
// write seldom blocks and the reader always has bytes while the next are made.
inline constexpr std::size_t kOutputChunk = 4 * 1024;

}  // namespace hostage
