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

namespace hostage {

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal(int inputFd = 0, int outputFd = 1);
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;
  ~PosixTerminal() override;

  TerminalSetup open() override;
  void change(std::string_view apply, std::string_view undo) override;
  void write(std::string_view bytes) override;
  InputEvent read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) override;
  void close() override;
  void suspend() override;
  [[noreturn]] void terminateBy(int signal) override;

 private:
  void enterRawMode();
  void applyChanges();
  void undoChanges();
  void rebuildEmergencyRestore();
  void installSignalHandlers();
  void resetSignalHandlers();
  [[nodiscard]] bool writeAll(std::string_view bytes);

  int input_;
  int output_;
  bool rawMode_ = false;
  // Bytes queued before raw mode began, whose Enter keys became line feeds.
  int translatedAhead_ = 0;
  termios saved_{};
  std::vector<std::pair<std::string, std::string>> changes_;
  bool handlersInstalled_ = false;
  bool outputGone_ = false;
  bool open_ = false;
};

}  // namespace hostage
