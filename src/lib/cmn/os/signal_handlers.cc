#include "lib/cmn/os/signal_handlers.h"

#include "lib/cmn/os/os_trace.h"

namespace zr4 {

volatile std::sig_atomic_t commandModeSet = 0;

int CliSetCommandModeIntr() {
  struct sigaction action = {};
  action.sa_handler = CliCommandModeIntr;
  if (sigemptyset(&action.sa_mask) != 0) {
    TraceFailure("%s: sigemptyset() failed, errcode=%d", __func__, errno);
  }
  if (sigaction(SIGINT, &action, nullptr) == 0) return 0;
  return TraceFailure("%s: sigaction() failed, errcode=%d [signal=SIGINT]", __func__, errno);
}

void CliCommandModeIntr(int /*signal_number*/) {
  DbgTrace(dbg::kDetail, "CTRL-C interrupt\n");
  commandModeSet = 1;
}

void CmnVoidAlarmHandler(int /*signal_number*/) {}

}  // namespace zr4
