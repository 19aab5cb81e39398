// The command mode: a prompt at which an operator says how a waiting session goes on.
#pragma once

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {

/// The operator's choices, which are also the bits of an allow mask.
enum CliCommand : int {
  kCliMount = 1,
  kCliAbort = 2,
  kCliDisconnect = 4,
  kCliContinue = 8,  ///< Always allowed.
  kCliCancel = 16,
};

/// Prompts on stdout until stdin gives an allowed choice; "mount" and "cancel" come with a `value`.
/// Without a terminal, or after 30 silent seconds, the choice is to continue. Uses the alarm timer.
CliCommand CliCommandMode(const char* prompt, int allowed, NameText& value);

/// The command mode's SIGALRM handler.
void toAlarmIntr(int signal_number);

/// Prints a line to stderr; for `strEmpty` itself, the text of the marked error.
void CliErhReport(const char* text);

}  // namespace zr4
