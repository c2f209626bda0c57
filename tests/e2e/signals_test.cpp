// Signals from outside, as the program meets them in a real terminal: each
// one whose default action ends a process hands the terminal back, then
// ends the program by that same signal, promptly even while the terminal
// takes no output; one ignored at start stays ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

using Clock = std::chrono::steady_clock;

struct NamedSignal {
  const char* name;
  int signal;
};

std::string nameOf(const testing::TestParamInfo<NamedSignal>& info) { return info.param.name; }

class EndingSignals : public testing::TestWithParam<NamedSignal> {};

TEST_P(EndingSignals, HandTheTerminalBackThenEndTheProgramBySameSignal) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.signal(GetParam().signal);
  EXPECT_EQ(s.waitExit(), ProcessEnd::killedBy(GetParam().signal)) << s.dump();
  expectHandedBack(s);
  EXPECT_EQ(s.cursor(), belowFirstPrompt()) << s.dump();
}

// Every signal whose default action ends a process, but SIGKILL, which
// cannot be caught.
INSTANTIATE_TEST_SUITE_P(
    Every, EndingSignals,
    testing::Values(NamedSignal{"SIGTERM", SIGTERM}, NamedSignal{"SIGHUP", SIGHUP}, NamedSignal{"SIGINT", SIGINT},
                    NamedSignal{"SIGQUIT", SIGQUIT}, NamedSignal{"SIGUSR1", SIGUSR1}, NamedSignal{"SIGUSR2", SIGUSR2},
                    NamedSignal{"SIGALRM", SIGALRM}, NamedSignal{"SIGPIPE", SIGPIPE}, NamedSignal{"SIGXCPU", SIGXCPU},
                    NamedSignal{"SIGXFSZ", SIGXFSZ}, NamedSignal{"SIGPROF", SIGPROF},
                    NamedSignal{"SIGVTALRM", SIGVTALRM}, NamedSignal{"SIGPOLL", SIGPOLL},
                    NamedSignal{"SIGPWR", SIGPWR}, NamedSignal{"SIGSTKFLT", SIGSTKFLT},
                    NamedSignal{"SIGRTMIN", SIGRTMIN}, NamedSignal{"SIGRTMAX", SIGRTMAX},
                    NamedSignal{"SIGTRAP", SIGTRAP}, NamedSignal{"SIGSYS", SIGSYS}, NamedSignal{"SIGSEGV", SIGSEGV},
                    NamedSignal{"SIGABRT", SIGABRT}, NamedSignal{"SIGBUS", SIGBUS}, NamedSignal{"SIGFPE", SIGFPE},
                    NamedSignal{"SIGILL", SIGILL}),
    nameOf);

// From the signal to the program's end, with nothing of its output read.
std::chrono::milliseconds timeToEnd(PtySession& s, int signal, ProcessEnd& end) {
  const auto sent = Clock::now();
  s.signal(signal);
  const std::optional<ProcessEnd> ended = s.waitExitUnread(kTimeout);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  end = ended.value_or(ProcessEnd{});
  return took;
}

// How the terminal takes no output: its reader reads nothing, or its
// output is stopped, so that a write to it takes nothing at all.
enum class Stall { Unread, Stopped };

struct StallCase {
  const char* name;
  int signal;
  Stall stall;
  // The program can open a non-blocking description of the terminal of its
  // own; without it, it has only the blocking one it shares with the shell.
  bool reopenable;
};

class StalledTerminal : public testing::TestWithParam<StallCase> {};

TEST_P(StalledTerminal, EndsTheProgramWithin100MsAndHandsTheTerminalBack) {
  const StallCase& c = GetParam();
  constexpr int kHelps = 200;
  std::string helps;
  for (int i = 0; i < kHelps; ++i) helps += "help\r";
  SessionOptions options = game();
  options.lockTerminal = !c.reopenable;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  // Answers that fill the terminal's buffers many times over, and the
  // terminal takes none of them: the program's output is blocked.
  if (c.stall == Stall::Stopped) s.stopOutput();
  s.send(helps);
  std::this_thread::sleep_for(300ms);
  ProcessEnd end;
  const std::chrono::milliseconds stalled = timeToEnd(s, c.signal, end);
  EXPECT_EQ(end, ProcessEnd::killedBy(c.signal));
  EXPECT_LT(stalled, 100ms);
  EXPECT_EQ(s.modesNow(), s.modesAtStart());
  // What the terminal holds, read at last: the answers were dropped for
  // the undo of every mode the program changed.
  if (c.stall == Stall::Stopped) s.resumeOutput();
  s.watchFor(300ms);
  const std::vector<std::string> rows = s.history(s.rows());
  EXPECT_LT(std::count(rows.begin(), rows.end(), "? help"), kHelps) << "the output was never blocked";
  expectHandedBack(s);

  // The same signal at an idle prompt, for comparison.
  PtySession idle(options);
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(idle));
  ProcessEnd idleEnd;
  const std::chrono::milliseconds reference = timeToEnd(idle, c.signal, idleEnd);
  EXPECT_EQ(idleEnd, ProcessEnd::killedBy(c.signal));
  std::cout << c.name << ": " << stalled.count() << " ms to end with the output blocked, " << reference.count()
            << " ms at an idle prompt\n";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StalledTerminal,
    testing::Values(StallCase{"SIGTERM", SIGTERM, Stall::Unread, true}, StallCase{"SIGHUP", SIGHUP, Stall::Unread, true},
                    StallCase{"SIGINT", SIGINT, Stall::Unread, true}, StallCase{"SIGSEGV", SIGSEGV, Stall::Unread, true},
                    StallCase{"SIGTERM_Stopped", SIGTERM, Stall::Stopped, true},
                    StallCase{"SIGSEGV_Stopped", SIGSEGV, Stall::Stopped, true},
                    StallCase{"SIGTERM_NotReopenable", SIGTERM, Stall::Unread, false},
                    StallCase{"SIGTERM_Stopped_NotReopenable", SIGTERM, Stall::Stopped, false},
                    StallCase{"SIGHUP_Stopped_NotReopenable", SIGHUP, Stall::Stopped, false},
                    StallCase{"SIGSEGV_Stopped_NotReopenable", SIGSEGV, Stall::Stopped, false}),
    [](const auto& info) { return std::string(info.param.name); });

class IgnoredAtStart : public testing::TestWithParam<NamedSignal> {};

TEST_P(IgnoredAtStart, StaysIgnored) {
  SessionOptions options = game();
  options.ignoredSignals = {GetParam().signal};
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.signal(GetParam().signal);
  // The signal is there before the key: once the key is echoed, the signal
  // has come and gone.
  s.send("x");
  ASSERT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "? x"; })) << s.dump();
  s.send("\x7f" "exit\r");
  EXPECT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  expectHandedBack(s);
}

INSTANTIATE_TEST_SUITE_P(AsByNohup, IgnoredAtStart,
                         testing::Values(NamedSignal{"SIGHUP", SIGHUP}, NamedSignal{"SIGINT", SIGINT},
                                         NamedSignal{"SIGQUIT", SIGQUIT}, NamedSignal{"SIGTERM", SIGTERM},
                                         NamedSignal{"SIGTSTP", SIGTSTP}, NamedSignal{"SIGUSR1", SIGUSR1},
                                         NamedSignal{"SIGPIPE", SIGPIPE}),
                         nameOf);

}  // namespace
}  // namespace hostage::e2e
