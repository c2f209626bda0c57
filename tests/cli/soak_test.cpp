// A long run of the built program through a pipe on a small stack, memory
// as flat as after ten thousand commands, ending normally. The sanitized
// test build plays twenty thousand commands, the Release one a million.
//
// Memory is read while the program waits for the last command, as the
// sizes of its heap and stack mappings: resident sizes (ru_maxrss, VmHWM)
// move by hundreds of KiB with the machine's load, as the kernel counts
// resident pages in batches, and ru_maxrss counts the exit too. A heap or
// a stack that grows shows in these sizes, which only the program's own
// allocations move. The sanitizer's allocator reserves its heap at start,
// so in the sanitized build they all but hold still and the Release run is
// the check.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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
  bool waited = false;
  long dataKilobytes = 0;
  long stackKilobytes = 0;
  long peakResidentKilobytes = 0;
};

// The state letter of /proc/PID/stat: R running, S asleep, Z ended.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto name = line.rfind(") ");
  return name == std::string::npos || name + 2 >= line.size() ? 'Z' : line[name + 2];
}

// Until the program has read every byte sent and sleeps in its read:
// nothing is left in the pipe, and it is not running. False if it ended.
bool waitForInputDrained(pid_t pid, int keys) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    int unread = 0;
    if (ioctl(keys, FIONREAD, &unread) != 0) return false;
    const char state = processState(pid);
    if (state == 'Z' || state == 'X') return false;
    if (unread == 0 && state == 'S') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

long statusField(const std::string& status, std::string_view name) {
  std::string key = "\n";
  key.append(name).push_back(':');
  const auto at = status.find(key);
  if (at == std::string::npos) throw std::runtime_error("no" + key + " in /proc/PID/status");
  return std::stol(status.substr(at + key.size()));
}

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
    execl(HOSTAGE_PROGRAM, HOSTAGE_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(keys[0]);
  std::string chunk;
  for (int i = 0; i < 1000 / kCommandsPerRound; ++i) chunk += kRound;
  // False once the program has stopped reading: its end is checked.
  auto send = [&](std::string_view bytes) { return hostage::pty::writeAll(keys[1], bytes); };
  bool open = send("\n");
  for (int sent = 0; open && sent < commands; sent += 1000) open = send(chunk);
  Outcome outcome;
  outcome.waited = open && waitForInputDrained(pid, keys[1]);
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (outcome.waited) {
    outcome.dataKilobytes = statusField(status, "VmData");
    outcome.stackKilobytes = statusField(status, "VmStk");
    outcome.peakResidentKilobytes = statusField(status, "VmHWM");
  }
  (void)hostage::pty::writeAll(keys[1], "exit\n");
  close(keys[1]);
  while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
  }
  return outcome;
}

TEST(Soak, ALongRunOnASmallStackKeepsMemoryFlat) {
  const Outcome shortRun = play(10'000);
  const Outcome longRun = play(HOSTAGE_LONG_RUN_COMMANDS);
  ASSERT_TRUE(shortRun.waited && longRun.waited) << "the program did not wait for its last command";
  ASSERT_TRUE(WIFEXITED(shortRun.status) && WEXITSTATUS(shortRun.status) == 0) << shortRun.status;
  ASSERT_TRUE(WIFEXITED(longRun.status) && WEXITSTATUS(longRun.status) == 0) << longRun.status;
  const auto grew = [&](std::string_view what, long from, long to) {
    return std::string(what) + " grew from " + std::to_string(from) + " KiB to " + std::to_string(to) +
           " KiB (the peak resident size from " + std::to_string(shortRun.peakResidentKilobytes) + " KiB to " +
           std::to_string(longRun.peakResidentKilobytes) + " KiB)";
  };
  // A little room for what the runs' reads may differ in (a longer read
  // keeps more keys at once, the sanitizer's records of where memory was
  // taken grow a page): any allocation kept per command is 32 bytes at the
  // least, tens of MiB over a million commands.
  constexpr long kDataRoom = 256;
  constexpr long kStackRoom = 16;
  EXPECT_LE(longRun.dataKilobytes, shortRun.dataKilobytes + kDataRoom)
      << grew("the heap and data", shortRun.dataKilobytes, longRun.dataKilobytes);
  EXPECT_LE(longRun.stackKilobytes, shortRun.stackKilobytes + kStackRoom)
      << grew("the stack", shortRun.stackKilobytes, longRun.stackKilobytes);
}

}  // namespace
