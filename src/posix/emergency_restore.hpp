// What a crash restores on its own, filled in before any change to the
// terminal, and the undo a way out sends without waiting.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace hostage::emergency {

// The bytes that undo the terminal's changes (none: nothing to send).
void setRestore(std::string_view bytes);
// Where the restore goes: the keyboard's descriptor, and the output's,
// which may be a terminal.
void setDescriptors(int input, int output, bool outputIsTerminal);
// The modes the keyboard had at start.
void setModes(const termios& modes);
// Nothing is left to restore: the terminal has been handed back.
void forget();

// The undo on a way out, which must not wait for a terminal that takes
// nothing. Async-signal-safe.
void handBackNow(int fd, bool terminal, const char* undo, std::size_t size);

// Only async-signal-safe calls: puts the terminal's modes back, then dies
// by the same signal.
extern "C" void onCrashSignal(int signal);

}  // namespace hostage::emergency
