// The program with a string store that runs out on the Nth string, for the
// tests of the failure report. N comes from HOSTAGE_FAIL_AT_STORE, which only
// this test build reads; unset or 0, nothing fails.
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "posix/posix_terminal.hpp"
#include "game/game.hpp"

namespace {

class FailingStore final : public hostage::StringStore {
 public:
  explicit FailingStore(unsigned long failAt) : left_(failAt) {}

  std::string store(std::string_view text) override {
    if (left_ != 0 && --left_ == 0) throw std::bad_alloc();
    return StringStore::store(text);
  }

 private:
  unsigned long left_;
};

unsigned long failingStore() {
  const char* setting = std::getenv("HOSTAGE_FAIL_AT_STORE");
  return setting == nullptr ? 0 : std::strtoul(setting, nullptr, 10);
}

}  // namespace

int main() {
  FailingStore strings(failingStore());
  hostage::PosixTerminal terminal;
  hostage::Console console(terminal, strings);
  try {
    console.initConsole();
    hostage::runGame(console);
  } catch (const hostage::ProgramEnd& end) {
    return end.status;
  }
}
