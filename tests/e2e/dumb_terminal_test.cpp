// The game on a terminal that cannot be drawn on (TERM=dumb, as in an
// editor's shell buffer): plain lines, and the terminal left in its own line
// mode, which echoes and edits each line itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"

namespace hostage::e2e {
namespace {

constexpr std::string_view kEntranceLine = "Прихожая. Возле шкафа находится входная дверь (door). На окнах решетки.";

SessionOptions dumbTerminal() {
  SessionOptions options;
  options.program = HOSTAGE_PROGRAM;
  options.environmentChanges["TERM"] = "dumb";
  return options;
}

bool showsRow(const PtySession& s, std::string_view text) {
  const std::vector<std::string> rows = s.history(s.rows());
  return std::find(rows.begin(), rows.end(), text) != rows.end();
}

long entranceDescriptions(const PtySession& s) {
  const std::vector<std::string> rows = s.history(s.rows());
  return std::count(rows.begin(), rows.end(), std::string(kEntranceLine));
}

bool openingShown(const PtySession& s) { return s.output().find("выжить.") != std::string::npos; }

TEST(DumbTerminal, PlaysInPlainLinesWithTheTerminalsOwnLineEditing) {
  PtySession s(dumbTerminal());
  ASSERT_TRUE(s.waitUntil([&] { return openingShown(s); })) << s.dump();
  // Still in line mode with its own echo; only the keys that would send a
  // signal are keys now.
  TerminalModes playing = s.modesAtStart();
  playing.settings.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  EXPECT_EQ(s.modesNow(), playing);

  s.send("\r");
  ASSERT_TRUE(s.waitUntil([&] { return showsRow(s, "?"); })) << s.dump();
  // The terminal's own editing: the typo is rubbed out before the game sees the line.
  s.send("lookk\x7f\r");
  ASSERT_TRUE(s.waitUntil([&] {
    return std::count(s.output().begin(), s.output().end(), '?') >= 2 && showsRow(s, "? look");
  })) << s.dump();
  s.send("exit\r");
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  s.sync();

  const std::vector<std::string> rows = s.history(s.rows());
  // Typed once, by the terminal: the game writes no second copy.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "? look"), 1) << s.dump();
  EXPECT_EQ(entranceDescriptions(s), 2) << s.dump();
  EXPECT_TRUE(showsRow(s, "? exit")) << s.dump();
  EXPECT_TRUE(showsRow(s, "  И Г Р А   О К О Н Ч Е Н А")) << s.dump();
  EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "an escape sequence on a dumb terminal";
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
}

TEST(DumbTerminal, TheWaitAfterTheIntroductionTakesTheWholeLineTypedThere) {
  PtySession s(dumbTerminal());
  ASSERT_TRUE(s.waitUntil([&] { return openingShown(s); })) << s.dump();
  // Were only its first key taken, "look" would be the first command.
  s.send("xlook\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.output().find("\n? ") != std::string::npos; })) << s.dump();
  s.send("exit\r");
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  EXPECT_EQ(entranceDescriptions(s), 1) << s.dump();
}

class StoppedAtThePrompt : public testing::TestWithParam<JobStop> {};

// Stopped at a prompt, its shell writes meanwhile: once continued the game
// writes the prompt again on a line of its own, as line editors do, and the
// line typed after it is its command.
TEST_P(StoppedAtThePrompt, WritesThePromptAgainWhenContinued) {
  PtySession s(asShellJob(dumbTerminal()));
  ASSERT_TRUE(s.waitUntil([&] { return openingShown(s); })) << s.dump();
  s.send("\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.output().find("\n? ") != std::string::npos; })) << s.dump();
  const int promptRow = s.cursor().row;
  const pid_t job = s.foreground();
  kill(-job, GetParam().signal);
  ASSERT_TRUE(s.waitUntil([&] { return s.foreground() == s.pid(); })) << "the shell did not take the terminal";
  s.send("\n");
  ASSERT_TRUE(s.waitUntil([&] { return s.foreground() == job; })) << "the shell did not continue the game";
  EXPECT_TRUE(s.waitUntil([&] {
    return s.cursor().column == 2 && s.row(s.cursor().row) == "?" && s.cursor().row > promptRow;
  })) << s.dump();
  s.send("look\r");
  EXPECT_TRUE(s.waitUntil([&] { return entranceDescriptions(s) == 2; })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedAtThePrompt,
                         jobStops(),
                         [](const auto& info) { return std::string(info.param.name); });

class SignalKeys : public testing::TestWithParam<SignalKey> {};

TEST_P(SignalKeys, AreKeysThatTheGameTakesWithItsLines) {
  PtySession s(dumbTerminal());
  ASSERT_TRUE(s.waitUntil([&] { return openingShown(s); })) << s.dump();
  const std::string key = GetParam().byte;
  // At the wait after the introduction, then inside a command, which the
  // editor takes without it.
  s.send(key + "\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.output().find("\n? ") != std::string::npos; })) << s.dump();
  s.send(key + "look\r");
  ASSERT_TRUE(s.waitUntil([&] { return entranceDescriptions(s) == 2; })) << s.dump();
  s.send("exit\r");
  EXPECT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
}

INSTANTIATE_TEST_SUITE_P(Keys, SignalKeys, signalKeys(),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hostage::e2e
