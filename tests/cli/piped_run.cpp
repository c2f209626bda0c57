/*
 * Starts the built program with its standard streams on pipes, files or nothing, feeds it keys and
 * collects what it writes and how it ends. A run opens three pipes, describes the child's
 * descriptors and signals to posix_spawn, then closes the ends that belong to the child. From
 * there a writer thread sends the keys while the calling thread polls output and errors until both
 * end or the time limit passes. The thread is joined before the child is waited for, and the
 * result holds both texts and the raw wait status.
 */
#include "cli/piped_run.hpp"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#include "support/pty_child.hpp"
#include "support/write_all.hpp"

namespace hostage::cli {

namespace {

class Pipe {
 public:
  Pipe() {
    // Close-on-exec keeps the program from inheriting these numbers; the copies made by dup2 for
    // its standard streams lose the flag, so it holds just those.
    if (pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  int read() const { return fds_[0]; }
  int write() const { return fds_[1]; }
  void closeRead() { closeEnd(fds_[0]); }
  void closeWrite() { closeEnd(fds_[1]); }

 private:
  // The -1 makes a second close do nothing, so the destructor can follow an explicit close; run()
  // also reads it as "no such end".
  static void closeEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2];
};

}  // namespace

// By example, 256 gives "exit 1", 9 gives "killed by signal 9", and the -1 of a Result never
// waited for gives "status -1".
std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

::testing::AssertionResult exitedWith(const Result& result, int code) {
  if (WIFEXITED(result.status) && WEXITSTATUS(result.status) == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describeStatus(result.status) << ", stderr: " << result.err;
}

std::vector<std::string> environmentFor(Term term) {
  hostage::pty::EnvironmentChanges changes = hostage::pty::localeFromLang(std::nullopt);
  changes["TERM"] = term == Term::Xterm ? std::optional<std::string>("xterm") : std::nullopt;
  changes["ESCDELAY"] = std::nullopt;
  return hostage::pty::environmentWith(changes);
}

Result run(const std::vector<std::string>& args, const std::vector<std::string>& pieces, std::chrono::milliseconds pause,
           Term term, Streams streams) {
  // A write to a program that has ended must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  Pipe in;
  Pipe out;
  Pipe err;
  // Closed before the spawn, so that not even the program's first write can find a reader.
  if (streams.outputUnread) out.closeRead();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams.inputClosed) {
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  } else if (streams.inputFile != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.inputFile, streams.inputMode, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in.read(), STDIN_FILENO);
  }
  if (streams.outputClosed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else if (streams.outputFile != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.outputFile, streams.outputMode, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out.write(), STDOUT_FILENO);
  }
  posix_spawn_file_actions_adddup2(&actions, err.write(), STDERR_FILENO);
  // The program gets SIGPIPE as a shell would give it, not ignored, unless
  // asked for.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // An ignored signal stays ignored across exec, and this process ignores SIGPIPE, so leaving it
  // out of the set is enough to pass that on.
  if (!streams.pipeSignalIgnored) sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  // The same set, emptied again, becomes the mask: the program starts with no signal blocked,
  // whatever the caller blocks.
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argStrings{HOSTAGE_PROGRAM};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings themselves, so argStrings must not change or grow before
  // the spawn.
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = environmentFor(term);
  envStrings.insert(envStrings.end(), streams.environment.begin(), streams.environment.end());
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, HOSTAGE_PROGRAM, &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number rather than setting errno.
  if (spawned != 0) throw std::runtime_error(std::string("cannot start " HOSTAGE_PROGRAM ": ") + std::strerror(spawned));
  // The child has its own copies by now. Keeping the read end of the input would let writes to an
  // ended program fill the pipe and block; keeping the write ends would hold back end of file from
  // the loop below.
  in.closeRead();
  out.closeWrite();
  err.closeWrite();

  std::thread writer([&] {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(pause);
      // False once the program has stopped reading: what it wrote is checked.
      if (!hostage::pty::writeAll(in.write(), pieces[i])) break;
    }
    in.closeWrite();
  });

  Result result;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  if (streams.outputFile != nullptr || streams.outputClosed) out.closeRead();
  pollfd fds[2] = {{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // With the output's read end closed its descriptor is -1, which poll skips, and just the error
  // stream is left to wait for.
  int open = out.read() >= 0 ? 2 : 1;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms || poll(fds, 2, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "still running after " << kRunLimit.count() << " s";
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // The thread uses this function's locals, so it must end first. After a kill its next write
  // fails for want of a reader, which lets it finish.
  writer.join();
  while (waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
  }
  return result;
}

Result play(const std::string& keys) { return run({}, {keys}); }

}  // namespace hostage::cli
