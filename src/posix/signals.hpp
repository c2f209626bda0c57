// What the signal handlers share with the program: flags they raise, and a
// pipe that wakes the program's wait. The handler of a crash lives with the
// emergency restore (posix/emergency_restore.hpp).
#pragma once

#include <atomic>
#include <csignal>
#include <vector>

namespace hostage::signals {

extern volatile std::sig_atomic_t pendingTerminate;  // the signal number
extern volatile std::sig_atomic_t pendingSuspend;
extern volatile std::sig_atomic_t pendingResume;
extern volatile std::sig_atomic_t pendingResize;
// The continues caught so far, and how many had been when the last stop was
// asked for: a stop that a continue has followed is not acted on.
extern std::atomic<unsigned> continues;
extern std::atomic<unsigned> continuesAtStop;
// The wake-up pipe's ends, -1 until it is open.
extern int wakeRead;
extern int wakeWrite;

// Faults of the program's own: the handler restores the terminal itself and
// dies by the signal. The kernel delivers these even when ignored, so an
// ignore inherited at start changes nothing and they are always caught.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The same handling, for signals that may come from the program's own
// instructions as well as from outside.
inline constexpr int kTrapSignals[] = {SIGTRAP, SIGSYS};

// Every other signal whose default action ends the process: the program
// hands the terminal back in its loop, then dies by it.
std::vector<int> endingSignals();

// Opens the wake-up pipe, once.
void openWakePipe();
// Empties the wake-up pipe after a wait it cut short.
void drainWake();

// On a way out the program may be a background job: neither a write nor
// handing the modes back may stop it.
void keepRunningOnTheWayOut();

// Raises the flag of a stop, a continue, a window change or an end, and
// wakes the wait.
extern "C" void onAskingSignal(int signal);

}  // namespace hostage::signals
