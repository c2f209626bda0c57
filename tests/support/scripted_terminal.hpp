// A Terminal for tests: the keys are bytes from memory, the output is kept.
// With the defaults it stands for a pipe on both sides, so the console writes
// plain lines, one per screen row: the transcript a player would read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.hpp"

namespace hostage::testing {

class ScriptedTerminal : public Terminal {
 public:
  explicit ScriptedTerminal(std::string keys, TerminalSetup setup = pipeSetup());
  // Each string is what one read gives; an empty one is a pause: looks
  // without waiting find nothing there, and the first real wait times out
  // (the wait for the rest of an escape sequence passes there).
  explicit ScriptedTerminal(std::vector<std::string> reads, TerminalSetup setup = pipeSetup());

  static TerminalSetup pipeSetup();
  static TerminalSetup fullScreenSetup(int rows = 25, int columns = 80);

  // The keys are handed out in reads of at most this many bytes.
  void setChunkSize(std::size_t size) { chunkSize_ = size; }
  // From the write after the first `count` on, the output is gone, as a
  // closed pipe or a hung-up terminal is: nothing more is taken, and the
  // next read ends the input.
  void goneAfterWrites(std::size_t count) { goneAfter_ = count; }

  TerminalSetup open() override;
  void change(std::string_view apply, std::string_view undo) override;
  bool write(std::string_view bytes) override;
  void writeTextView(std::string_view lines, std::optional<std::string_view> typed) override;
  InputEvent read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) override;
  void close() override;
  InputEvent suspend() override;
  [[noreturn]] void terminateBy(int signal) override;

  const std::string& output() const { return output_; }
  // What writeTextView was given, call by call.
  struct LinesWrite {
    std::string lines;
    std::optional<std::string> typed;
  };
  const std::vector<LinesWrite>& linesWrites() const { return linesWrites_; }
  // The output split at line feeds (a last line without one included).
  std::vector<std::string> lines() const;
  bool closed() const { return closed_; }
  std::size_t writeCalls() const { return writeCalls_; }

 private:
  std::vector<std::string> reads_;
  std::size_t nextRead_ = 0;
  std::size_t next_ = 0;
  std::size_t chunkSize_ = 4096;
  TerminalSetup setup_;
  std::string output_;
  std::vector<LinesWrite> linesWrites_;
  std::vector<std::string> undos_;
  std::size_t writeCalls_ = 0;
  std::optional<std::size_t> goneAfter_;
  bool closed_ = false;
};

// A CP866 text as the plain transcript shows it: in UTF-8.
std::string utf8(std::string_view cp866);

}  // namespace hostage::testing
