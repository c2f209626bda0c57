// The ways a run ends before the game's own end leave the shell a row of
// its own. (The signals are in signals_test.cpp, with the rest of what
// they must hand back.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

// A shell script that pipes `keys` into the game, its output on the
// terminal: the keys end while the screen is the game's.
class PipedKeys {
 public:
  explicit PipedKeys(const std::string& keys) {
    char directory[] = "/tmp/hostage-piped-XXXXXX";
    if (mkdtemp(directory) == nullptr) throw std::runtime_error("mkdtemp");
    directory_ = directory;
    path_ = directory_ + "/run";
    std::ofstream script(path_);
    script << "#!/bin/sh\nprintf '" << keys << "' | \"$GAME\"\n";
    script.close();
    chmod(path_.c_str(), 0755);
  }
  ~PipedKeys() {
    unlink(path_.c_str());
    rmdir(directory_.c_str());
  }

  SessionOptions session() const {
    SessionOptions options = game();
    options.program = path_;
    options.environmentChanges["GAME"] = HOSTAGE_PROGRAM;
    return options;
  }

 private:
  std::string directory_;
  std::string path_;
};

struct EndCase {
  const char* name;
  // As printf takes it.
  std::string keys;
  int lastRow;
  std::string lastRowShown;
  Position cursor;
  int rows = kModelRows;
};

class EndOfInput : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfInput, LeavesTheCursorAtTheStartOfARowOfItsOwn) {
  const EndCase& c = GetParam();
  PipedKeys script(c.keys);
  SessionOptions options = script.session();
  options.rows = c.rows;
  PtySession s(options);
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  s.sync();
  EXPECT_EQ(s.row(c.lastRow), c.lastRowShown) << s.dump();
  EXPECT_EQ(s.cursor(), c.cursor) << s.dump();
  EXPECT_EQ(s.row(c.cursor.row), "") << s.dump();
  EXPECT_TRUE(s.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, EndOfInput,
    testing::Values(EndCase{"AtThePrompt", "\\r", firstPromptRow(), "?", {firstPromptRow() + 1, 0}},
                    // A last line without its line end is entered: the next prompt waits.
                    EndCase{"AfterALineWithoutItsEnd", "\\rloo", firstPromptRow() + 2, "?", {firstPromptRow() + 3, 0}},
                    // The print position is already at the start of a blank row.
                    EndCase{"AtTheOpeningWait", "", static_cast<int>(kOpeningRows) - 2,
                            walkthroughRows()[kOpeningRows - 2], {static_cast<int>(kOpeningRows), 0}},
                    // The prompt on the window's bottom row: the 25th row is
                    // free, and on a terminal without one the window scrolls.
                    EndCase{"OnTheBottomRow", "\\rhelp\\rhelp\\r", kBottomRow, "?", {kBottomRow + 1, 0}},
                    EndCase{"OnTheLastRow", "\\rhelp\\rhelp\\r", kBottomRow - 1, "?", {kBottomRow, 0}, kWindowRows}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hostage::e2e
