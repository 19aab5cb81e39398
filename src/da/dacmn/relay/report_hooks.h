// A relay's reports and console texts go over the pipe, and the library issues them again. Each
// call here first completes a send that is pending there, and returns when its own is complete.
// It gives 1, or -1 when the text is lost.
#pragma once

#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// The error module's hooks in the backup relay, and in the restore relay.
int NetReportHook(const char* report);
int NetConsoleHook(const char* text);
int RNetReportHook(const char* report);
int RNetConsoleHook(const char* text);

/// Passes on, as it came, a report or a console text that a relay has received from the media
/// agent. `async` is the relay's switch, as its hooks read it.
int NetPassOnReport(const StrMsg& received, bool async);

}  // namespace zr4
