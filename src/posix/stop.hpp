// The stop that Ctrl-Z would make, asked for by the program itself once it
// has handed the terminal back.
#pragma once

namespace hostage {

// Stops the process by SIGTSTP's default action, the program's handler put
// aside meanwhile; returns once continued. A continue that came since the
// stop was asked for drops it, and it returns at once.
void stopProcess();

}  // namespace hostage
