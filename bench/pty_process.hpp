// A program under measurement in a pseudo-terminal of its own, 80 by 25,
// its output read back as it comes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/pty_child.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How a child ended, and the CPU time it took.
struct ProcessEnd {
  int status = -1;  // the exit status, or -1 when a signal ended it
  int signal = 0;
  double cpuSeconds = 0;  // user and system time
};

// The environment every program under measurement gets, and nothing else.
std::vector<std::string> childEnvironment();

class PtyProcess {
 public:
  explicit PtyProcess(const std::vector<std::string>& argv);
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  int master() const { return child_.master(); }

  // Everything read from the terminal so far, unless a reader took it.
  const std::string& output() const { return output_; }

  void send(std::string_view bytes);
  // Reads what comes within `timeout` into output(); false once the slave
  // side is closed and everything written to it has been read.
  bool readFor(Clock::duration timeout);
  // Reads until output() holds `needle` at or after `from`; returns where.
  std::size_t waitFor(std::string_view needle, std::size_t from, Clock::duration timeout = 10s);
  // Reads until nothing more has come for `quiet`.
  void settle(Clock::duration quiet);
  // Reads chunk by chunk, handing each chunk to `sink` instead of keeping
  // it, until `sink` returns true (then true) or the output ends (false).
  bool readChunks(const std::function<bool(std::string_view)>& sink, Clock::duration timeout = 120s);
  // Reads to the end into output(), then reaps the child.
  ProcessEnd finish(Clock::duration timeout = 10s);
  // Closes the terminal, which hangs the child up, then reaps it.
  ProcessEnd hangUp();

  // Nanoseconds the child has run on a CPU so far.
  std::uint64_t cpuNanoseconds() const;
  // The child's peak resident set size so far (VmHWM).
  long peakResidentKiB() const;

 private:
  ProcessEnd reap(Clock::duration timeout);

  // Killed and reaped on destruction if still running.
  hostage::pty::PtyChild child_;
  // -1 once reaped.
  pid_t pid_ = -1;
  std::string output_;
};

// Writes `bytes` to `fd` from a thread of its own, so that a child that
// writes while it reads never blocks the whole bench. Destroying it stops
// the writing.
class BackgroundWriter {
 public:
  BackgroundWriter(int fd, std::string bytes);

  // Waits until everything is written, or the other side has gone; true
  // when everything was written.
  bool join();

 private:
  void run(std::stop_token stop);

  int fd_;
  std::string bytes_;
  bool complete_ = false;
  std::jthread thread_;
};

}  // namespace bench
