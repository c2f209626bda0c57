// What the terminal's edge does with its descriptors: keeping its own clear
// of the standard ones, a description of the output that never blocks, and
// the shared one made not to block while the run is ending.
#pragma once

#include "console/terminal.hpp"

namespace hostage {

// The program's own descriptors keep clear of 0, 1 and 2, which may have
// been closed at start and must stay what they were.
int aboveStandard(int fd);

// A description of the output that is the program's own and never blocks,
// so a stalled terminal or reader cannot keep a signal from ending the run;
// the flag is not set on the description the shell shares. Files are left
// as they are: a new description would not share their offset. -1 where
// there is none.
int nonBlockingCopy(int fd);

// Both descriptors are the same terminal: what it echoes is seen among the
// output.
bool sameTerminal(int a, int b);

// The terminal's size; the usual one where it gives none.
TerminalSize terminalSize(int fd);

// The output, when the program has no description of it of its own and
// writes through the blocking one it shares with the shell, and that
// description's flags at start. From the moment the run is asked to end
// until it is over, that description does not block either.
void shareOutput(int fd, int flags);
void stopSharingOutput();
// Async-signal-safe: the shared description made not to block, and back.
void stopBlocking();
void blockAgain();

}  // namespace hostage
