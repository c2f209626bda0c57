// One run of a program in a real pseudo-terminal, its output read back
// through libvterm: the cells a player's terminal shows, the rows it has
// scrolled away, the cursor, the modes the program left set, and the
// terminal's termios settings before and after.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_child.hpp"
#include "support/vterm_feed.hpp"

struct VTerm;
struct VTermScreen;

namespace hostage::e2e {

using namespace std::chrono_literals;

// Long enough for a sanitized build on a loaded two-core machine.
inline constexpr std::chrono::milliseconds kTimeout = 5s;

// How a run ended: an exit status, or the signal that killed it.
struct ProcessEnd {
  bool exited = false;
  int status = 0;
  int signal = 0;

  static ProcessEnd exitedWith(int status) { return {true, status, 0}; }
  static ProcessEnd killedBy(int signal) { return {false, 0, signal}; }
  friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};
std::ostream& operator<<(std::ostream& out, const ProcessEnd& end);

// A terminal's termios settings, compared field by field.
struct TerminalModes {
  termios settings{};

  friend bool operator==(const TerminalModes& a, const TerminalModes& b);
};
std::ostream& operator<<(std::ostream& out, const TerminalModes& modes);

struct Position {
  int row = 0;
  int column = 0;

  friend bool operator==(const Position&, const Position&) = default;
};
std::ostream& operator<<(std::ostream& out, const Position& position);

// The child's options, but for its argv and environment, which the session
// makes; its standard error always goes to a pipe, the slave side is kept
// and the program can be stopped.
struct SessionOptions : pty::ChildOptions {
  std::string program;
  // On top of this process's environment, TERM=xterm-256color and
  // LANG=C.UTF-8 alone for the locale (so the game is in Russian).
  pty::EnvironmentChanges environmentChanges;
  // Given to the program after its name.
  std::vector<std::string> arguments;
};

class PtySession {
 public:
  explicit PtySession(SessionOptions options);
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  // Kills and reaps the program if it still runs.
  ~PtySession();

  // Types bytes on the terminal's keyboard as fast as it takes them, taking
  // in the program's output meanwhile: neither a paste larger than the
  // terminal's buffers nor a key typed while an earlier paste still fills
  // them can stall on a program that waits for its output to be read.
  void send(std::string_view bytes);
  // Writes to the terminal's screen as another program on it would, a shell
  // say, while this one is stopped.
  void writeToScreen(std::string_view bytes);

  // Takes in the program's output until `done` holds; false if it did not
  // within `timeout`, or the program ended without it holding.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kTimeout);
  // Takes in the program's output for this long.
  void watchFor(std::chrono::milliseconds duration);
  // Takes in everything written to the terminal so far, even by a program
  // that has ended.
  void sync();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // A screen row as UTF-8, blanks at its end dropped.
  std::string row(int row) const;
  std::vector<std::string> screenRows() const;
  // How many columns of the row are used, up to its last non-blank cell.
  int usedWidth(int row) const;
  // The rows scrolled off the top, oldest first.
  const std::vector<std::string>& scrollback() const { return scrollback_; }
  // The scrollback followed by the screen's rows above `endRow`: every row
  // the terminal has shown, in order, up to there.
  std::vector<std::string> history(int endRow) const;
  Position cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  // As the program last set it with CSI ? n h (true) or CSI ? n l (false).
  std::optional<bool> privateMode(int mode) const;
  // The parameters of the last CSI top;bottom r ("" resets the region).
  std::optional<std::string> scrollRegion() const { return scrollRegion_; }
  // Every private mode set or reset ("?25l") and scroll region set ("1;24r",
  // or "r" to reset it), in the order the program sent them.
  const std::vector<std::string>& modeChanges() const { return modeChanges_; }
  // Every byte the program wrote to the terminal, and to standard error.
  const std::string& output() const { return output_; }
  const std::string& errorOutput() const { return errors_; }

  // A new window size: the program is told by SIGWINCH.
  void resize(int rows, int columns);
  // The same without first taking in the output written for the old size,
  // as when a window is dragged while the program prints: what the screen
  // shows is sure again only once the program has drawn it anew.
  void resizeNow(int rows, int columns);
  void signal(int signal);
  // The process started, and the process group the terminal's keys and
  // window changes go to: another than the started one's while a shell it
  // started runs a job in the foreground.
  pid_t pid() const { return child_.pid(); }
  pid_t foreground() const;
  // Stops and restarts the terminal's output, as tcflow() does: while it is
  // stopped, a write to the terminal takes nothing.
  void stopOutput();
  void resumeOutput();
  // Hangs up the terminal, as closing a terminal window does.
  void closeMaster();

  // How the program ended; none if it still runs after `timeout`.
  std::optional<ProcessEnd> waitExit(std::chrono::milliseconds timeout = kTimeout);
  // The same, reading nothing meanwhile, as a stalled terminal would.
  std::optional<ProcessEnd> waitExitUnread(std::chrono::milliseconds timeout);
  // True once the program has stopped (as by Ctrl-Z in a shell).
  bool waitStopped(std::chrono::milliseconds timeout = kTimeout);

  // The program's user and system time so far.
  std::chrono::milliseconds cpuTime() const;
  // How many times the program has gone to sleep and been woken so far.
  long long wakeups() const;

  // How many bytes typed no one has read yet: what a shell would read once
  // the program has ended.
  int unreadInput() const;

  TerminalModes modesAtStart() const { return modesAtStart_; }
  TerminalModes modesNow() const;

  // The screen and the cursor as text, for failure messages.
  std::string dump() const;

 private:
  // Waits at most `wait` for output and takes in what is there.
  void pump(std::chrono::milliseconds wait);
  void take(std::string_view bytes);
  void feed(std::string_view bytes);
  void scanModes(std::string_view bytes);
  void noteEnd(int status);
  bool ended() const { return end_.has_value(); }

  // libvterm's callbacks, which reach the members below.
  friend struct ScreenCallbacks;

  int rows_;
  int columns_;
  pty::PtyChild child_;
  std::optional<ProcessEnd> end_;
  TerminalModes modesAtStart_;

  VTerm* vterm_ = nullptr;
  std::unique_ptr<pty::VTermFeed> feed_;
  VTermScreen* screen_ = nullptr;
  std::vector<std::string> scrollback_;
  bool cursorVisible_ = true;

  std::string output_;
  std::string errors_;
  // While sync() waits: the marker it wrote, and bytes held back that may
  // be its beginning.
  std::string syncMarker_;
  std::string held_;
  unsigned syncCount_ = 0;

  // The escape sequence being read, for privateMode() and scrollRegion().
  enum class Scan { Text, Escape, Csi };
  Scan scan_ = Scan::Text;
  std::string sequence_;
  std::map<int, bool> privateModes_;
  std::optional<std::string> scrollRegion_;
  std::vector<std::string> modeChanges_;
};

}  // namespace hostage::e2e
