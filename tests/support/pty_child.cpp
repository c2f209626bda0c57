#include "support/pty_child.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <system_error>

#include "support/write_all.hpp"

extern char** environ;

namespace hostage::pty {

std::vector<std::string> environmentWith(const EnvironmentChanges& changes, Inherit inherit) {
  std::vector<std::string> environment;
  for (char** entry = environ; inherit == Inherit::Environment && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (!changes.contains(std::string(text.substr(0, text.find('='))))) environment.emplace_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) environment.push_back(name + "=" + *value);
  }
  return environment;
}

EnvironmentChanges localeFromLang(std::optional<std::string> lang) {
  return {{"LANG", std::move(lang)},
          {"LC_ALL", std::nullopt},
          {"LC_CTYPE", std::nullopt},
          {"LC_MESSAGES", std::nullopt},
          {"LANGUAGE", std::nullopt}};
}

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Only in a child between fork and exec: no allocation, no locks.
void closeEveryDescriptor() {
  for (int fd = 0; fd < 1024; ++fd) close(fd);
}

[[noreturn]] void waitToBeKilledWith(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  closeEveryDescriptor();
  for (;;) pause();
}

// The kernel drops a stop signal sent to an orphaned process group, and a
// session leader's group is orphaned unless one of its members has a parent
// elsewhere in the same session, as a job started by a shell has. So a
// keeper joins the program's group, its parent a holder in a group of its
// own; both are killed when the program goes. Called in the session leader
// before it becomes the program; the two process ids go to `report`.
bool keepGroupFromBeingOrphaned(int report) {
  const pid_t program = getpid();
  int joined[2];
  if (pipe(joined) != 0) return false;
  const pid_t holder = fork();
  if (holder < 0) return false;
  if (holder == 0) {
    setpgid(0, 0);
    const pid_t self = getpid();
    const pid_t keeper = fork();
    if (keeper == 0) {
      if (setpgid(0, program) == 0) {
        const pid_t helpers[2] = {self, getpid()};
        [[maybe_unused]] const ssize_t ignored = ::write(joined[1], helpers, sizeof helpers);
      }
      waitToBeKilledWith(self);
    }
    waitToBeKilledWith(program);
  }
  close(joined[1]);
  pid_t helpers[2];
  ssize_t count;
  do {
    count = ::read(joined[0], helpers, sizeof helpers);
  } while (count < 0 && errno == EINTR);
  close(joined[0]);
  return count == sizeof helpers && ::write(report, helpers, sizeof helpers) == sizeof helpers;
}

}  // namespace

PtyChild::PtyChild(ChildOptions options) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("posix_openpt");
  const char* name = ptsname(master_);
  if (name == nullptr) fail("ptsname");
  const std::string slaveName = name;
  // Open here until the program has opened it too, kept or not: the master
  // never reads as ended before the program has started.
  slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) fail("open " + slaveName);
  if (options.startModes) {
    termios start{};
    if (tcgetattr(slave_, &start) != 0) fail("tcgetattr");
    options.startModes(start);
    if (tcsetattr(slave_, TCSANOW, &start) != 0) fail("tcsetattr");
  }
  if (tcgetattr(slave_, &modesAtStart_) != 0) fail("tcgetattr");
  const winsize size{static_cast<unsigned short>(options.rows), static_cast<unsigned short>(options.columns), 0, 0};
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
  if (!writeAll(master_, options.typedAhead)) fail("type ahead");
  // The tests and the bench both wait in poll(); neither may block in a read
  // or a write the program would have to end.
  setNonBlocking(master_);

  int errorPipe[2] = {-1, -1};
  int helperPipe[2] = {-1, -1};
  int outputPipe[2] = {-1, -1};
  if (options.errorsToPipe && pipe2(errorPipe, O_CLOEXEC) != 0) fail("pipe2");
  if (options.outputToPipe && pipe2(outputPipe, O_CLOEXEC) != 0) fail("pipe2");
  if (options.stoppable) {
    if (pipe2(helperPipe, O_CLOEXEC) != 0) fail("pipe2");
    // The helpers outlive the program for a moment: they come back here, to
    // be reaped, rather than to a process 1 that may never reap them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
  }

  // Everything the child needs is made before fork: after it, only calls
  // that are safe there.
  const std::vector<char*> argv = pointers(options.argv);
  const std::vector<char*> envp = pointers(options.environment);

  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    setsid();
    // The first terminal a session leader opens becomes its controlling one.
    const int terminal = open(slaveName.c_str(), O_RDWR);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(126);
    // Open for this process alone, and without the capability that would
    // let the program open it all the same.
    if (options.lockTerminal) {
      if (ioctl(terminal, TIOCEXCL) != 0) _exit(126);
      prctl(PR_CAPBSET_DROP, CAP_SYS_ADMIN, 0, 0, 0);
    }
    if (options.stoppable && !keepGroupFromBeingOrphaned(helperPipe[1])) _exit(126);
    dup2(terminal, 0);
    dup2(options.outputToPipe ? outputPipe[1] : terminal, 1);
    dup2(options.errorsToPipe ? errorPipe[1] : terminal, 2);
    if (terminal > 2) close(terminal);
    if (options.input == ChildOptions::Input::Closed) close(0);
    if (options.outputReadOnly) {
      const int readOnly = open(slaveName.c_str(), O_RDONLY | O_NOCTTY);
      if (readOnly < 0 || dup2(readOnly, 1) != 1) _exit(126);
      close(readOnly);
    }
    if (options.input == ChildOptions::Input::WriteOnly) {
      const int writeOnly = open("/dev/null", O_WRONLY);
      if (writeOnly < 0 || dup2(writeOnly, 0) != 0) _exit(126);
      close(writeOnly);
    }
    if (options.leakedDescriptors > 0) {
      rlimit descriptors{};
      getrlimit(RLIMIT_NOFILE, &descriptors);
      descriptors.rlim_cur = descriptors.rlim_max;
      setrlimit(RLIMIT_NOFILE, &descriptors);
      // Every number from 3 up, those of this process's own descriptors that
      // close on exec too: none is left free below the leaked ones.
      const int leaked = open("/dev/null", O_RDONLY);
      for (int fd = STDERR_FILENO + 1; fd <= STDERR_FILENO + options.leakedDescriptors; ++fd) {
        if (leaked < 0 || (fd != leaked && dup2(leaked, fd) != fd)) _exit(126);
      }
    }
    // Dying by SIGQUIT or SIGSEGV writes no core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD}) {
      std::signal(signal, SIG_DFL);
    }
    for (const int signal : options.ignoredSignals) std::signal(signal, SIG_IGN);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (!options.keepSlave) {
    close(slave_);
    slave_ = -1;
  }
  if (options.outputToPipe) {
    close(outputPipe[1]);
    output_ = outputPipe[0];
    setNonBlocking(output_);
  }
  if (options.errorsToPipe) {
    close(errorPipe[1]);
    errors_ = errorPipe[0];
    setNonBlocking(errors_);
  }
  if (options.stoppable) {
    close(helperPipe[1]);
    ssize_t count;
    do {
      count = ::read(helperPipe[0], helpers_, sizeof helpers_);
    } while (count < 0 && errno == EINTR);
    close(helperPipe[0]);
    if (count != sizeof helpers_) std::fill(std::begin(helpers_), std::end(helpers_), -1);
  }
}

PtyChild::~PtyChild() {
  // The program first: only once it has gone are the helpers this process's.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (const pid_t helper : helpers_) {
    if (helper <= 0) continue;
    kill(helper, SIGKILL);
    while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (const int fd : {master_, slave_, errors_, output_}) {
    if (fd >= 0) close(fd);
  }
}

void PtyChild::closeMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void PtyChild::closeErrors() {
  if (errors_ >= 0) close(errors_);
  errors_ = -1;
}

}  // namespace hostage::pty
