// A long run of the built program through a pipe on a small stack, memory
// as flat as after ten thousand commands, ending normally. The sanitized
// test build plays twenty thousand commands, the Release one a million.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/write_all.hpp"

namespace {

constexpr rlim_t kStackLimit = 256 * 1024;
// Commands of every kind the Entrance's prompt meets: a room, a screen,
// a look, an unknown command.
constexpr std::string_view kRound = "look\nhelp\ninventory\ntake  key\n";
constexpr int kCommandsPerRound = 4;

struct Outcome {
  int status = -1;
  long peakKilobytes = 0;
};

Outcome play(int commands) {
  std::signal(SIGPIPE, SIG_IGN);
  int keys[2];
  if (pipe(keys) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit stack{kStackLimit, kStackLimit};
    setrlimit(RLIMIT_STACK, &stack);
    dup2(keys[0], STDIN_FILENO);
    close(keys[0]);
    close(keys[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(HOSTAGE_BINARY, HOSTAGE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(keys[0]);
  std::thread writer([&] {
    std::string chunk;
    for (int i = 0; i < 1000 / kCommandsPerRound; ++i) chunk += kRound;
    // False once the program has stopped reading: its end is checked.
    auto send = [&](std::string_view bytes) { return hostage::pty::writeAll(keys[1], bytes); };
    bool open = send("\n");
    for (int sent = 0; open && sent < commands; sent += 1000) open = send(chunk);
    if (open) send("exit\n");
    close(keys[1]);
  });
  Outcome outcome;
  rusage usage{};
  while (wait4(pid, &outcome.status, 0, &usage) < 0 && errno == EINTR) {
  }
  writer.join();
  outcome.peakKilobytes = usage.ru_maxrss;
  return outcome;
}

TEST(Soak, ALongRunOnASmallStackKeepsMemoryFlat) {
  const Outcome shortRun = play(10'000);
  const Outcome longRun = play(HOSTAGE_LONG_RUN_COMMANDS);
  ASSERT_TRUE(WIFEXITED(shortRun.status) && WEXITSTATUS(shortRun.status) == 0) << shortRun.status;
  ASSERT_TRUE(WIFEXITED(longRun.status) && WEXITSTATUS(longRun.status) == 0) << longRun.status;
  EXPECT_LE(longRun.peakKilobytes, shortRun.peakKilobytes * 105 / 100)
      << "peak memory grew from " << shortRun.peakKilobytes << " KiB to " << longRun.peakKilobytes << " KiB";
}

}  // namespace
