// The terminal of a POSIX system: standard input and output, termios for the
// keyboard, and the signals that ask the program to stop, go on or end.
//
// This is the program's one edge with the outside; everything it decides is
// plain data handed to the console (TerminalSetup, InputEvent).
#pragma once

#include <termios.h>

#include <string>
#include <utility>
#include <vector>

#include "console/terminal.hpp"
#include "posix/glyphs_iconv.hpp"
#include "posix/program_words.hpp"

namespace hostage {

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal(const words::ProgramWords& words, LocaleCharset charset, int inputFd = 0, int outputFd = 1);
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;
  ~PosixTerminal() override;

  TerminalSetup open() override;
  void change(std::string_view apply, std::string_view undo) override;
  bool write(std::string_view bytes) override;
  InputEvent read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) override;
  // Also ends the process by a signal that asked it to end meanwhile.
  void close() override;
  InputEvent suspend() override;
  [[noreturn]] void terminateBy(int signal) override;

  // Why the output could not be written or the input read ("" if it could).
  const std::string& failure() const { return failure_; }
  // The exit status of a run that ended with `status`: 1 after a failure,
  // which this says in one line on standard error.
  int exitStatus(int status) const;

 private:
  void applyModes();
  // Continued after a stop, at the terminal's size now.
  InputEvent resumed() const;
  void applyChanges();
  void undoChanges();
  void sendUndo();
  // Asked to end: the Terminate event, the way out made safe first.
  InputEvent terminate();
  void rebuildEmergencyRestore();
  void installSignalHandlers();
  void watch(int signal, void (*handler)(int), int flags, bool keepIgnored);
  void resetSignalHandlers();
  [[nodiscard]] bool writeAll(std::string_view bytes);
  void waitUntilWritable();
  void noteFailure(std::string_view what, int error);

  int input_;
  int output_;
  // Where the output goes: a non-blocking description of its own when the
  // output is a terminal or a pipe, else the output itself.
  int writeFd_;
  bool outputIsTerminal_ = false;
  bool inputIsTerminal_ = false;
  // The termios settings found at start, and the ones the run uses; set and
  // undone with the escape-sequence changes on every way out.
  termios saved_{};
  termios ours_{};
  bool ownsModes_ = false;
  // Whether the run's modes and changes are on the terminal now: a stop
  // undoes them, and a way out undoes only what is there.
  bool modesSet_ = false;
  bool changesShown_ = false;
  // Bytes queued before raw mode began, whose Enter keys became line feeds.
  int translatedAhead_ = 0;
  std::vector<std::pair<std::string, std::string>> changes_;
  std::vector<int> watched_;
  bool outputGone_ = false;
  bool open_ = false;
  std::string failure_;
  // What the program says, and the character set it is said in.
  const words::ProgramWords& words_;
  LocaleCharset charset_;
};

}  // namespace hostage
