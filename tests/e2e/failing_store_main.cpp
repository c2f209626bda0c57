// The program with a string store that runs out on the Nth string, for the
// tests of the failure report. N comes from HOSTAGE_FAIL_AT_STORE, which only
// this test build reads; unset or 0, nothing fails.
#include <cstdlib>

#include "console/console.hpp"
#include "game/game.hpp"
#include "posix/posix_terminal.hpp"
#include "support/failing_store.hpp"

namespace {

unsigned long failingStore() {
  const char* setting = std::getenv("HOSTAGE_FAIL_AT_STORE");
  return setting == nullptr ? 0 : std::strtoul(setting, nullptr, 10);
}

}  // namespace

int main() {
  hostage::testing::FailingStore strings(failingStore());
  hostage::PosixTerminal terminal(hostage::words::kEnglish, hostage::localeCharset());
  hostage::Console console(terminal, strings);
  return terminal.exitStatus(hostage::runGame(console));
}
