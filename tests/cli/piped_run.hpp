// The built program run as a shell runs it in a pipeline: keys through one
// pipe, the screen through another, standard error kept apart.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace hostage::cli {

using namespace std::chrono_literals;

// How long a run may take before it is killed as stuck.
inline constexpr auto kRunLimit = 60s;

enum class Term { Xterm, Unset };

struct Result {
  std::string out;
  std::string err;
  int status = -1;  // as waitpid gives it
};

std::string describeStatus(int status);
::testing::AssertionResult exitedWith(const Result& result, int code);

// The test's own environment, but with the terminal type as asked, no
// locale (the program writes UTF-8 then, as the transcripts are) and the
// usual key wait.
std::vector<std::string> environmentFor(Term term);

// Where the program's standard input and output go instead of the pipes.
struct Streams {
  // Keys from this file rather than from the pipe.
  const char* inputFile = nullptr;
  // How that file is opened: only for writing, as `0>file` leaves it.
  int inputMode = O_RDONLY;
  // Standard input closed, as `<&-` leaves it.
  bool inputClosed = false;
  // Output to this file rather than to the pipe.
  const char* outputFile = nullptr;
  // How that file is opened: only for reading, as `1</dev/null` leaves it.
  int outputMode = O_WRONLY;
  // Nothing reads the output pipe: the program's first write breaks it.
  bool outputUnread = false;
  // Standard output closed, as `>&-` leaves it.
  bool outputClosed = false;
  // The program starts with SIGPIPE ignored, as some parents leave it.
  bool pipeSignalIgnored = false;
  // Added to the environment, as NAME=value.
  std::vector<std::string> environment = {};
};

// Writes `pieces` to the program's standard input, pausing `pause` between
// them, then closes it; keeps reading what the program writes meanwhile, so
// neither side can fill a pipe and stall the other.
Result run(const std::vector<std::string>& args, const std::vector<std::string>& pieces,
           std::chrono::milliseconds pause = 0ms, Term term = Term::Xterm, Streams streams = {});

// The keys through the pipe, all at once.
Result play(const std::string& keys);

}  // namespace hostage::cli
