// What the game's screen looks like, as the end-to-end tests expect it.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include "console/terminal.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"

namespace hostage::e2e {

using cases::PrintTo;

using Rows = std::vector<std::string>;

// A size in a table of test cases, with the case's name.
struct NamedSize {
  const char* name;
  TerminalSize size;
};

// A signal that stops a shell's job, with its name.
struct JobStop {
  const char* name;
  int signal;
};
// The two ways a job is stopped: Ctrl-Z's signal, which the game may
// handle, and the one no program can.
inline auto jobStops() { return testing::Values(JobStop{"SIGTSTP", SIGTSTP}, JobStop{"SIGSTOP", SIGSTOP}); }

// A key a terminal in its usual modes turns into a signal, with its name.
struct SignalKey {
  const char* name;
  const char* byte;
};
// Ctrl-C, Ctrl-Z and Ctrl-\, which the game takes as keys.
inline auto signalKeys() {
  return testing::Values(SignalKey{"CtrlC", "\x03"}, SignalKey{"CtrlZ", "\x1a"}, SignalKey{"CtrlBackslash", "\x1c"});
}

// The text window's rows; the model's 25th row below them is always blank.
inline constexpr int kWindowRows = 24;
inline constexpr int kBottomRow = kWindowRows - 1;
inline constexpr int kModelRows = 25;
inline constexpr int kModelColumns = 80;
// Shown before the first key: the title, a blank, five rows of
// introduction, a blank.
inline constexpr std::size_t kOpeningRows = 8;
// Where the Entrance's description begins (with its blank row), counted
// from the first row the terminal showed.
inline constexpr std::size_t kEntranceRow = 11;
// The Entrance's first prompt on a fresh screen, the walkthrough's first
// command row as in every transcript, and the cursor there before a key is
// typed.
int firstPromptRow();
inline Position firstPromptCursor() { return {firstPromptRow(), 2}; }
// Where a run that ends at that prompt leaves the cursor for the shell.
inline Position belowFirstPrompt() { return {firstPromptRow() + 1, 0}; }

// What the program changes at the start, in order, and what gives each
// back, the last change first: each undo then finds the terminal as its own
// change left it, and the cursor is shown last, where the program leaves it.
inline const Rows kModesTaken = {"?25l", "?7l", "1;24r", "?2004h"};
inline const Rows kModesGivenBack = {"?2004l", "r", "?7h", "?25h"};

// Every row of the winning walkthrough.
const Rows& walkthroughRows();
Rows slice(const Rows& rows, std::size_t from, std::size_t to);
// The first row that differs, rather than two long lists.
testing::AssertionResult sameRows(const Rows& expected, const Rows& shown);
// The game in a terminal of this size.
SessionOptions game(int rows = kModelRows, int columns = kModelColumns);
// The game as a job of a shell with job control: once it stops, the shell
// takes the terminal back, reads a line from it and runs it as a command: an
// empty line continues the game in the foreground, as `fg` does.
SessionOptions asShellJob(SessionOptions game);
// Until the title and the introduction are on the screen.
void waitForOpening(PtySession& s);
// Waiting for a command, and the rows just above the prompt are `above`.
bool atPromptBelow(const PtySession& s, const Rows& above);
// "look" at the Entrance: its echo, then the description as on entering.
Rows lookAnswer();
// From the start to the Entrance's first prompt, on a fresh screen.
void enterTheFlat(PtySession& s);
// The terminal as the program found it: the same termios settings, the
// cursor shown, autowrap on and the whole screen scrolling.
void expectHandedBack(const PtySession& s);

}  // namespace hostage::e2e
