/*
 * Runs a program in a pseudo-terminal of its own, feeds it keys and reads what it shows. readSome
 * is the one place that reads the terminal and tells silence from the end; readFor stores its
 * bytes in the growing output that waitFor searches and settle watches, while readChunks passes
 * them on unstored. finish and hangUp both end in reap, after which the process id is gone, so the
 * /proc figures must be read earlier. BackgroundWriter sends a long input from its own thread
 * while the caller reads.
 */
#include "pty_process.hpp"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>

#include "support/write_all.hpp"

namespace bench {

namespace {

// Reads errno, so it must be called before anything else can change it.
[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

int millisecondsUntil(Clock::time_point deadline) {
  // Rounded up: with 0.4 ms left, 0 would make poll return at once, before the deadline. A
  // deadline already past gives 0, not a negative number, which poll takes as no limit.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

// Waits until `deadline` for output and reads what is there into `buffer`:
// how many bytes, 0 when the deadline came first, none once the slave side
// is closed and everything written to it has been read.
std::optional<std::size_t> readSome(int fd, std::span<char> buffer, Clock::time_point deadline) {
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int count = poll(&ready, 1, millisecondsUntil(deadline));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail("poll");
    if (count == 0) return 0;
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // EIO: the slave side is closed.
    return std::nullopt;
  }
}

}  // namespace

std::vector<std::string> childEnvironment() {
  return hostage::pty::environmentWith(
      {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", "/usr/local/bin:/usr/bin:/bin"}},
      hostage::pty::Inherit::Nothing);
}

namespace {

hostage::pty::ChildOptions childOptions(const std::vector<std::string>& argv) {
  hostage::pty::ChildOptions options;
  options.argv = argv;
  options.environment = childEnvironment();
  return options;
}

}  // namespace

PtyProcess::PtyProcess(const std::vector<std::string>& argv) : child_(childOptions(argv)), pid_(child_.pid()) {}

void PtyProcess::send(std::string_view bytes) {
  if (!hostage::pty::writeAll(child_.master(), bytes)) throw std::runtime_error("the terminal takes no input");
}

// A timeout adds nothing and still returns true; only the end of the output returns false.
bool PtyProcess::readFor(Clock::duration timeout) {
  std::array<char, 65536> buffer;
  const std::optional<std::size_t> got = readSome(child_.master(), buffer, Clock::now() + timeout);
  if (got) output_.append(buffer.data(), *got);
  return got.has_value();
}

std::size_t PtyProcess::waitFor(std::string_view needle, std::size_t from, Clock::duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // Output received earlier counts too, so the search comes before the first read.
    const std::size_t at = output_.find(needle, from);
    if (at != std::string::npos) return at;
    if (Clock::now() >= deadline) throw std::runtime_error("timed out waiting for output");
    if (!readFor(deadline - Clock::now())) throw std::runtime_error("the program ended before the awaited output");
  }
}

void PtyProcess::settle(Clock::duration quiet) {
  for (;;) {
    const std::size_t before = output_.size();
    if (!readFor(quiet) || output_.size() == before) return;
  }
}

bool PtyProcess::readChunks(const std::function<bool(std::string_view)>& sink, Clock::duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::array<char, 65536> buffer;
  for (;;) {
    const std::optional<std::size_t> got = readSome(child_.master(), buffer, deadline);
    if (!got) return false;
    if (*got == 0) throw std::runtime_error("timed out reading the output");
    if (sink(std::string_view(buffer.data(), *got))) return true;
  }
}

ProcessEnd PtyProcess::finish(Clock::duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Reads up to the end first, since a program that still has output to write could block on a
  // full terminal and never exit.
  while (readFor(deadline - Clock::now())) {
    if (Clock::now() >= deadline) throw std::runtime_error("timed out waiting for the program to end");
  }
  return reap(deadline - Clock::now());
}

ProcessEnd PtyProcess::hangUp() {
  // Closing the master side hangs up the terminal, which sends SIGHUP to the session using it.
  child_.closeMaster();
  return reap(10s);
}

ProcessEnd PtyProcess::reap(Clock::duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  int status = 0;
  rusage usage{};
  for (;;) {
    // WNOHANG keeps the deadline in force, and wait4 is used because it also returns the CPU
    // times.
    const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) fail("wait4");
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      // After SIGKILL this wait may block: it collects the process so that no zombie stays behind.
      wait4(pid_, &status, 0, &usage);
      child_.reaped();
      pid_ = -1;
      throw std::runtime_error("the program did not end");
    }
    usleep(200);
  }
  child_.reaped();
  pid_ = -1;
  ProcessEnd end;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  end.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

std::uint64_t PtyProcess::cpuNanoseconds() const {
  // The first field is the time run on a CPU, in nanoseconds.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/schedstat");
  std::uint64_t nanoseconds = 0;
  if (!(stat >> nanoseconds)) throw std::runtime_error("cannot read /proc/PID/schedstat");
  return nanoseconds;
}

long PtyProcess::peakResidentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // The number follows after blanks, which stol skips, and it stops at the unit.
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  throw std::runtime_error("no VmHWM in /proc/PID/status");
}

// The thread uses fd_ and bytes_ at once, so both must be declared before thread_ in the class:
// members are initialised in that order.
BackgroundWriter::BackgroundWriter(int fd, std::string bytes)
    : fd_(fd), bytes_(std::move(bytes)), thread_([this](std::stop_token stop) { run(stop); }) {}

bool BackgroundWriter::join() {
  thread_.join();
  // Read only after the thread has ended, so the two never touch it at the same time.
  return complete_;
}

void BackgroundWriter::run(std::stop_token stop) {
  std::string_view left = bytes_;
  while (!left.empty() && !stop.stop_requested()) {
    pollfd ready{fd_, POLLOUT, 0};
    // The 100 ms limit lets a stop request be noticed while the terminal takes nothing.
    const int count = poll(&ready, 1, 100);
    if (count < 0 && errno != EINTR) return;
    if (count <= 0) continue;
    if ((ready.revents & (POLLERR | POLLHUP)) != 0) return;
    const ssize_t written = write(fd_, left.data(), left.size());
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (written < 0) return;
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  complete_ = left.empty();
}

}  // namespace bench
