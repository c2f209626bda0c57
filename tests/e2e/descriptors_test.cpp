// Standard descriptors that cannot serve, with the screen a terminal. An
// input that no key can ever be read from (closed, or open only for writing
// as nohup leaves it): the program's own descriptors must not take its
// place, and the run fails in one line before it takes the terminal. An
// output it may not write.
#include <gtest/gtest.h>
#include <sys/select.h>

#include <algorithm>
#include <string>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

using Input = pty::ChildOptions::Input;

struct InputCase {
  const char* name;
  Input input;
  const char* why;
};

class NoKeys : public testing::TestWithParam<InputCase> {};

TEST_P(NoKeys, SaysWhyInOneLineAndFailsLeavingTheTerminalAlone) {
  SessionOptions options = game();
  options.input = GetParam().input;
  PtySession s(options);
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(1)) << s.dump();
  EXPECT_EQ(s.output(), "");
  EXPECT_EQ(std::count(s.errorOutput().begin(), s.errorOutput().end(), '\n'), 1) << s.errorOutput();
  EXPECT_NE(s.errorOutput().find(GetParam().why), std::string::npos) << s.errorOutput();
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
}

INSTANTIATE_TEST_SUITE_P(StandardInput, NoKeys,
                         testing::Values(InputCase{"Closed", Input::Closed, "closed"},
                                         InputCase{"OpenOnlyForWriting", Input::WriteOnly, "only for writing"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A parent that leaves more descriptors open than select() can watch: the
// program's own come after them, and it plays all the same.
TEST(ManyDescriptorsOpen, LeaveTheGamePlaying) {
  SessionOptions options = game();
  options.leakedDescriptors = FD_SETSIZE + 16;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send("look\r");
  ASSERT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();
  s.send("exit\r");
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  expectHandedBack(s);
}

// The terminal as standard output, but open only for reading: the program
// never gains the write access its descriptor lacks, and fails as at any
// write that fails.
TEST(OutputOpenOnlyForReading, DrawsNothingAndFailsInOneLine) {
  SessionOptions options = game();
  options.outputReadOnly = true;
  PtySession s(options);
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(1)) << s.dump();
  EXPECT_EQ(s.output(), "");
  EXPECT_EQ(std::count(s.errorOutput().begin(), s.errorOutput().end(), '\n'), 1) << s.errorOutput();
  EXPECT_NE(s.errorOutput().find("standard output"), std::string::npos) << s.errorOutput();
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
}

}  // namespace
}  // namespace hostage::e2e
