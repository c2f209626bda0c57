// The game as a job: stopped and continued, by its own Ctrl-Z or from
// outside, as a shell's job or alone, and ended while stopped or by a
// hang-up.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

using namespace std::chrono_literals;

// A process's state as the kernel shows it ('T' stopped), or '\0' once it
// has ended and been reaped.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return '\0';
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? '\0' : line[nameEnd + 2];
}

TEST(Suspend, StopsWithTheTerminalHandedBackAndTakesItAgainWhenContinued) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const Rows shown = s.screenRows();
  const TerminalModes playing = s.modesNow();

  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped()) << s.dump();
  s.sync();
  expectHandedBack(s);
  EXPECT_EQ(s.cursor(), belowFirstPrompt());

  // Whatever else used the terminal meanwhile is painted over.
  s.writeToScreen("\x1b[H\x1b[2J$ fg\r\n");
  s.sync();
  const std::size_t changesWhileStopped = s.modeChanges().size();
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitUntil([&] {
    return s.screenRows() == shown && s.cursorVisible() && s.cursor() == firstPromptCursor();
  })) << s.dump();
  // Taken again in the order of the start.
  const Rows& changes = s.modeChanges();
  ASSERT_GE(changes.size(), changesWhileStopped + kModesTaken.size());
  EXPECT_EQ(slice(changes, changesWhileStopped, changesWhileStopped + kModesTaken.size()), kModesTaken);
  EXPECT_EQ(s.modesNow(), playing);
  EXPECT_EQ(s.privateMode(7), false);
  EXPECT_EQ(s.scrollRegion(), "1;24");

  s.send("x");
  EXPECT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "? x"; })) << s.dump();
}

// A stop asked for while the game waits for a stalled terminal to take its
// output, then a continue: once the output flows again the game plays on,
// rather than stop for a request the continue has answered.
TEST(Suspend, AStopFollowedByAContinueIsDropped) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.stopOutput();
  s.send("help\r");
  std::this_thread::sleep_for(100ms);
  s.signal(SIGTSTP);
  std::this_thread::sleep_for(100ms);
  s.signal(SIGCONT);
  std::this_thread::sleep_for(100ms);
  s.resumeOutput();
  EXPECT_FALSE(s.waitStopped(500ms)) << "stopped after the continue";
  s.send("x");
  EXPECT_TRUE(s.waitUntil([&] { return s.cursorVisible() && s.row(s.cursor().row) == "? x"; })) << s.dump();
}

// Stops and continues from outside, as fast as they can be sent: whatever
// moment of its own stop the last continue finds the game at, it plays on.
TEST(Suspend, ABurstOfStopsEndingInAContinueLeavesItPlaying) {
  constexpr int kBursts = 40;
  constexpr int kPairs = 100;
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  std::string typed;
  for (int burst = 0; burst < kBursts; ++burst) {
    for (int pair = 0; pair < kPairs; ++pair) {
      kill(s.pid(), SIGTSTP);
      kill(s.pid(), SIGCONT);
    }
    s.watchFor(300ms);
    ASSERT_NE(processState(s.pid()), 'T') << "stopped after burst " << burst;
    typed += 'x';
    s.send("x");
    ASSERT_TRUE(s.waitUntil([&] { return s.cursorVisible() && s.row(s.cursor().row) == "? " + typed; }))
        << "burst " << burst << '\n'
        << s.dump();
  }
}

class StoppedAsShellJob : public testing::TestWithParam<JobStop> {};

// While the game is stopped its shell has the terminal, and a window change
// is told to the shell alone: continued, the game reads the size again.
TEST_P(StoppedAsShellJob, DrawsTheWindowAtItsSizeWhenContinued) {
  PtySession s(asShellJob(game()));
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const Rows shown = s.screenRows();
  const pid_t job = s.foreground();
  ASSERT_NE(job, s.pid());
  kill(-job, GetParam().signal);
  ASSERT_TRUE(s.waitUntil([&] { return s.foreground() == s.pid(); })) << "the shell did not take the terminal";

  s.resize(20, 60);
  s.send("\n");
  ASSERT_TRUE(s.waitUntil([&] { return s.foreground() == job; })) << "the shell did not continue the game";
  EXPECT_TRUE(s.waitUntil([&] {
    const Rows rows = s.screenRows();
    const bool named = std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row == "60x20."; });
    return named && !s.cursorVisible();
  })) << s.dump();

  s.resize(kModelRows, kModelColumns);
  EXPECT_TRUE(s.waitUntil([&] {
    return s.screenRows() == shown && s.cursorVisible() && s.cursor() == firstPromptCursor();
  })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedAsShellJob,
                         jobStops(),
                         [](const auto& info) { return std::string(info.param.name); });

// Asked to end while stopped, by its shell's `kill %1` (an end, then a
// continue) or by another program sending both: the end wins over the
// continue, at once, drawing nothing on the shell's terminal and without
// stopping for the terminal it no longer has.
struct EndWhileStopped {
  const char* name;
  int stop;
  // The shell sends the signals; else they come from outside.
  bool byShell;
  // The game handed the terminal back as it stopped: nothing it draws
  // belongs there after the stop.
  bool handedBackAtStop;
  // The terminal stops a background job that writes to it.
  bool stopsBackgroundWrites = false;
};

class EndedWhileStopped : public testing::TestWithParam<EndWhileStopped> {};

// How many times the process has been switched out: once it has run at
// all, it is more.
long long switchesOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long long switches = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") == std::string::npos) continue;
    switches += std::stoll(line.substr(line.find(':') + 1));
  }
  return switches;
}

TEST_P(EndedWhileStopped, EndsByTheSignalAtOnceWithTheTerminalHandedBack) {
  const EndWhileStopped& c = GetParam();
  SessionOptions options = asShellJob(game());
  if (c.stopsBackgroundWrites) options.startModes = [](termios& modes) { modes.c_lflag |= TOSTOP; };
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const pid_t job = s.foreground();
  ASSERT_NE(job, s.pid());
  kill(-job, c.stop);
  ASSERT_TRUE(s.waitUntil([&] { return s.foreground() == s.pid(); })) << "the shell did not take the terminal";
  s.sync();
  const std::size_t atStop = s.output().size();

  // The shell sets modes of its own for its line, which waits for another
  // before it asks how the game ended: the game is watched ending, or
  // stopping again, from here.
  const long long switchesAtStop = switchesOf(job);
  const auto echoes = [&] { return (s.modesNow().settings.c_lflag & ECHO) != 0; };
  const auto asked = std::chrono::steady_clock::now();
  s.send(std::string("stty -echo; ") + (c.byShell ? "kill %1; " : "") + "read -r; wait %1; echo \"ended $?\"; stty echo\n");
  ASSERT_TRUE(s.waitUntil([&] { return !echoes(); })) << s.dump();
  if (!c.byShell) {
    kill(job, SIGTERM);
    kill(job, SIGCONT);
  }
  ASSERT_TRUE(s.waitUntil([&] {
    const char state = processState(job);
    return state == '\0' || (state == 'T' && switchesOf(job) > switchesAtStop);
  })) << s.dump();
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_FALSE(echoes()) << "the shell's modes were changed";
  s.send("\n");
  // The row the shell wrote the game's end on, once it has.
  const auto ending = [&] {
    const Rows rows = s.screenRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.starts_with("ended "); });
    return row == rows.end() ? std::string() : *row;
  };
  ASSERT_TRUE(s.waitUntil([&] { return !ending().empty(); })) << s.dump();
  EXPECT_EQ(ending(), "ended " + std::to_string(128 + SIGTERM)) << s.dump();
  // The shell's own modes undone, the terminal is as it was before the game.
  ASSERT_TRUE(s.waitUntil(echoes)) << s.dump();
  EXPECT_LT(took, 1s);
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
  if (c.handedBackAtStop) {
    EXPECT_EQ(s.output().find('\x1b', atStop), std::string::npos) << "drawn after the stop:\n" << s.dump();
  }
  expectHandedBack(s);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedWhileStopped,
                         testing::Values(EndWhileStopped{"KillJob", SIGTSTP, true, true},
                                         EndWhileStopped{"TermThenCont", SIGTSTP, false, true},
                                         EndWhileStopped{"TermThenContAfterSigstop", SIGSTOP, false, false},
                                         EndWhileStopped{"KillJobWritesStopped", SIGTSTP, true, true, true},
                                         EndWhileStopped{"TermThenContAfterSigstopWritesStopped", SIGSTOP, false,
                                                         false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Continued in the background, as by `bg`, the game stops again as it
// takes the terminal back, before it draws anything on the shell's; in the
// foreground again it plays on.
TEST(ContinuedInTheBackground, StopsBeforeDrawingThenPlaysOnInTheForeground) {
  PtySession s(asShellJob(game()));
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  const Rows shown = s.screenRows();
  const pid_t job = s.foreground();
  ASSERT_NE(job, s.pid());
  kill(-job, SIGTSTP);
  ASSERT_TRUE(s.waitUntil([&] { return s.foreground() == s.pid(); })) << "the shell did not take the terminal";
  s.sync();
  const std::size_t atStop = s.output().size();
  const long long switchesAtStop = switchesOf(job);

  s.send("bg; read -r; fg\n");
  ASSERT_TRUE(s.waitUntil([&] { return switchesOf(job) > switchesAtStop && processState(job) == 'T'; })) << s.dump();
  s.watchFor(100ms);
  EXPECT_EQ(s.output().find('\x1b', atStop), std::string::npos) << "drawn in the background:\n" << s.dump();

  s.send("\n");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.screenRows() == shown && s.cursorVisible() && s.cursor() == firstPromptCursor();
  })) << s.dump();
  s.send("x");
  EXPECT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "? x"; })) << s.dump();
}

TEST(Hangup, EndsTheProgramPromptly) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.closeMaster();
  // A program spinning on a dead terminal would still be there.
  const std::optional<ProcessEnd> end = s.waitExit(2s);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(*end == ProcessEnd::killedBy(SIGHUP) || *end == ProcessEnd::exitedWith(0)) << *end;
}

}  // namespace
}  // namespace hostage::e2e
