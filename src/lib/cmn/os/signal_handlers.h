// The signal handlers of the command-line programs.
#pragma once

#include <csignal>

namespace zr4 {

/// Set by CTRL-C once CliSetCommandModeIntr has run; the command mode clears it.
extern volatile std::sig_atomic_t commandModeSet;

/// Installs CliCommandModeIntr for SIGINT. 0 or -1.
int CliSetCommandModeIntr();
void CliCommandModeIntr(int signal_number);

/// Does nothing, so that SIGALRM only interrupts a blocking call.
void CmnVoidAlarmHandler(int signal_number);

}  // namespace zr4
