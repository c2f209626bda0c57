// The least work a full-screen program can do to echo a key: one byte read
// in raw mode, the same byte written back. Says "ready" once in raw mode.
#include <unistd.h>

#include "raw_mode.hpp"

int main() {
  if (!bench::enterRawMode(0)) return 1;
  if (write(1, "ready", 5) != 5) return 1;
  char byte = 0;
  while (read(0, &byte, 1) == 1) {
    if (write(1, &byte, 1) != 1) return 1;
  }
  return 0;
}
