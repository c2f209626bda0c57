// A long run of the game on a small stack. The sanitized test build plays
// it at twenty thousand commands, the Release one at a million.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "game/build_settings.hpp"
#include "game/game.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage {
namespace {

// Keys made as they are read, output counted and dropped: the first key
// ends the wait after the introduction, then `command` `count` times, then
// "exit".
class RepeatingTerminal final : public Terminal {
 public:
  RepeatingTerminal(std::string command, long count) : command_(std::move(command) + "\n"), left_(count) {}

  TerminalSetup open() override { return testing::ScriptedTerminal::pipeSetup(); }
  void change(std::string_view apply, std::string_view) override { write(apply); }
  bool write(std::string_view bytes) override {
    rowsWritten_ += std::count(bytes.begin(), bytes.end(), '\n');
    tail_.append(bytes);
    if (tail_.size() > kTailSize) tail_.erase(0, tail_.size() - kTailSize);
    return true;
  }
  InputEvent read(std::span<char> buffer, std::optional<std::chrono::milliseconds>) override {
    std::size_t count = 0;
    while (count < buffer.size()) {
      if (offset_ == line_.size() && !nextLine()) break;
      buffer[count++] = line_[offset_++];
    }
    if (count == 0) return {.kind = InputEvent::Kind::Ended};
    return {.kind = InputEvent::Kind::Bytes, .count = count};
  }
  void close() override {}
  InputEvent suspend() override { return {.kind = InputEvent::Kind::Resumed}; }
  [[noreturn]] void terminateBy(int) override { throw std::logic_error("no signal reaches this terminal"); }

  long rowsWritten() const { return rowsWritten_; }
  const std::string& tail() const { return tail_; }

 private:
  bool nextLine() {
    offset_ = 0;
    switch (stage_) {
      case Stage::Introduction:
        line_ = "\n";
        stage_ = Stage::Repeating;
        return true;
      case Stage::Repeating:
        line_ = command_;
        if (--left_ == 0) stage_ = Stage::Exit;
        return true;
      case Stage::Exit:
        line_ = "exit\n";
        stage_ = Stage::Done;
        return true;
      case Stage::Done:
        break;
    }
    return false;
  }

  static constexpr std::size_t kTailSize = 256;
  enum class Stage { Introduction, Repeating, Exit, Done };
  const std::string command_;
  long left_;
  Stage stage_ = Stage::Introduction;
  std::string_view line_;
  std::size_t offset_ = 0;
  long rowsWritten_ = 0;
  std::string tail_;
};

struct LongRun {
  long commands = HOSTAGE_LONG_RUN_COMMANDS;
  int status = -1;
  long rows = 0;
  std::string tail;
};

void* playLongRun(void* argument) {
  auto& run = *static_cast<LongRun*>(argument);
  RepeatingTerminal terminal("look", run.commands);
  Console console(terminal);
  run.status = runGame(console);
  run.rows = terminal.rowsWritten();
  run.tail = terminal.tail();
  return nullptr;
}

// Each step hands over to the next without nesting: any number of "look"s
// in the Entrance fit in a 256 KiB stack. A step loop that nested would
// overflow it within a few thousand.
TEST(StepLoop, ALongRunOfCommandsRunsOnASmallStack) {
  LongRun run;
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, playLongRun, &run), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);

  EXPECT_EQ(run.status, 0);
  // The opening, the note and the Entrance up to its first prompt (15 rows);
  // per "look" the command's row, the Entrance's 3 rows and a blank line;
  // then "exit" and the closing screen.
  EXPECT_EQ(run.rows, 15 + run.commands * 5 + 5);
  EXPECT_THAT(run.tail, ::testing::EndsWith(std::string(kContactEmail) + "\n"));
}

}  // namespace
}  // namespace hostage
