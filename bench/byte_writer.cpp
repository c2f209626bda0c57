// Writes COUNT bytes to its terminal in raw mode, as fast as the terminal
// takes them, once one byte of input says go. Says "ready" when it waits.
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "console/output_chunk.hpp"
#include "raw_mode.hpp"

int main(int argc, char** argv) {
  if (argc != 2 || !bench::enterRawMode(0)) return 1;
  unsigned long long left = std::strtoull(argv[1], nullptr, 10);
  // Written as the game writes its replies to keys typed ahead.
  std::array<char, hostage::kOutputChunk> chunk;
  chunk.fill('x');
  if (write(1, "ready", 5) != 5) return 1;
  char go = 0;
  if (read(0, &go, 1) != 1) return 1;
  while (left > 0) {
    const std::size_t size = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
    const ssize_t written = write(1, chunk.data(), size);
    if (written <= 0) return 1;
    left -= static_cast<unsigned long long>(written);
  }
  return 0;
}
