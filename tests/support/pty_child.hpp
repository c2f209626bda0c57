// A program started on the slave side of a new pseudo-terminal, as the
// leader of its own session with that terminal as its controlling one,
// driven through the master side the way a player's terminal drives it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hostage::pty {

// Changes to an environment: a value sets the variable, none removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// This process's environment as NAME=value (or, inheriting nothing, an
// empty one), with `changes` made.
enum class Inherit { Environment, Nothing };
std::vector<std::string> environmentWith(const EnvironmentChanges& changes, Inherit inherit = Inherit::Environment);

// The game's locale from LANG alone (none: the C locale, so UTF-8 and
// Russian), the variables that would outrank it removed.
EnvironmentChanges localeFromLang(std::optional<std::string> lang);

struct ChildOptions {
  // The program first; argv[0] is the path run.
  std::vector<std::string> argv;
  // The child's whole environment, as NAME=value.
  std::vector<std::string> environment;
  int rows = 25;
  int columns = 80;
  // Applied to the new terminal's settings before the program starts.
  std::function<void(termios&)> startModes;
  // Typed before the program starts: it waits in the terminal's input queue.
  std::string typedAhead;
  // Standard error to a pipe of its own rather than to the terminal.
  bool errorsToPipe = false;
  // The slave side stays open here too: the terminal's settings stay
  // readable after the program has gone. Without it the master reads as
  // ended once the program has closed the terminal.
  bool keepSlave = false;
  // A stop signal (Ctrl-Z, SIGTSTP) stops the program, as it does a job a
  // shell started; see keepGroupFromBeingOrphaned in pty_child.cpp.
  bool stoppable = false;
  // Standard input: the terminal, closed, or open but only for writing.
  enum class Input { Terminal, Closed, WriteOnly };
  Input input = Input::Terminal;
  // Standard output to a pipe of its own rather than to the terminal.
  bool outputToPipe = false;
  // Standard output the terminal, but opened only for reading.
  bool outputReadOnly = false;
  // Signals the program starts with set to be ignored, as nohup or
  // trap '' SIGNAL leave them.
  std::vector<int> ignoredSignals;
  // The terminal cannot be opened again once the program has it, as for a
  // program run as another user or without /proc: it must make do with the
  // descriptors it was given.
  bool lockTerminal = false;
  // This many descriptors left open after the standard ones, numbered from
  // 3 on, as a parent that leaks them leaves them; the limit on them raised
  // as far as it goes.
  int leakedDescriptors = 0;
};

class PtyChild {
 public:
  // Throws std::system_error when the terminal or the process cannot be made.
  explicit PtyChild(ChildOptions options);
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;
  // Kills and reaps the program unless reaped() was called, then its helpers.
  ~PtyChild();

  pid_t pid() const { return pid_; }
  // Non-blocking, close-on-exec.
  int master() const { return master_; }
  // -1 unless kept.
  int slave() const { return slave_; }
  // Non-blocking; -1 unless asked for, or once closed.
  int errors() const { return errors_; }
  // Non-blocking; -1 unless asked for.
  int output() const { return output_; }
  // The terminal's settings as the program finds them, read before it starts
  // (the program may change them at once).
  const termios& modesAtStart() const { return modesAtStart_; }

  // Hangs the terminal up, as closing a terminal window does.
  void closeMaster();
  void closeErrors();
  // The caller has waited for the program's end itself.
  void reaped() { reaped_ = true; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int master_ = -1;
  int slave_ = -1;
  int errors_ = -1;
  int output_ = -1;
  termios modesAtStart_{};
  // The holder and the keeper of the program's process group, if stoppable.
  pid_t helpers_[2] = {-1, -1};
};

}  // namespace hostage::pty
