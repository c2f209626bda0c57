// Standard descriptors that cannot serve, with the screen a terminal. An
// input that gives no keys at all: the program's own descriptors must not
// take its place, and the run ends at the opening wait as at any end of
// input, cleanly, the terminal handed back. An output it may not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"

namespace hostage::e2e {
namespace {

using Input = pty::ChildOptions::Input;

struct InputCase {
  const char* name;
  Input input;
};
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class NoKeys : public testing::TestWithParam<InputCase> {};

TEST_P(NoKeys, EndsTheRunAtTheOpeningWaitWithStatusZero) {
  SessionOptions options = game();
  options.input = GetParam().input;
  PtySession s(options);
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  EXPECT_EQ(s.errorOutput(), "");
  EXPECT_TRUE(sameRows(slice(walkthroughRows(), 0, kOpeningRows), slice(s.screenRows(), 0, kOpeningRows)));
  EXPECT_EQ(s.cursor(), (Position{static_cast<int>(kOpeningRows), 0})) << s.dump();
  expectHandedBack(s);
}

INSTANTIATE_TEST_SUITE_P(StandardInput, NoKeys,
                         testing::Values(InputCase{"Closed", Input::Closed},
                                         InputCase{"OpenOnlyForWriting", Input::WriteOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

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
