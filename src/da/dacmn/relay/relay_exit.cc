#include "da/dacmn/relay/relay_exit.h"

#include <stdio_ext.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <utility>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/dacmn_messages.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/runtime.h"
#include "lib/ipc/connections.h"

namespace zr4 {

const char* relayRoutine = "";

namespace {

pid_t host_process = 0;
bool exiting = false;

[[noreturn]] void ExitAtOnce(RelayStatus status) { _exit(static_cast<int>(status)); }

/// Leaves the signals as an exec would, but for those that have a better way of ending us.
void TakeOverSignals() {
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction action = {};
    if (sigaction(number, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
      std::signal(number, SIG_DFL);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // A core file of ours would be as large as the database server's, and hold its data.
  std::signal(SIGABRT, [](int /*number*/) { ExitAtOnce(RelayStatus::kFailed); });

  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

void PartFromHost(pid_t host) {
  host_process = host;
  __fpurge(stdout);
  __fpurge(stderr);

  cmnDefine_NOATEXIT = true;
  cmnExitRoutine = [](int status) { BdaNetExit(RelayStatus{status}); };
  SafeMemHooks(nullptr, nullptr);
  std::set_terminate([] { BdaNetExit(RelayStatus::kFailed); });
  TakeOverSignals();
}

void BdaNetExit(RelayStatus status) {
  if (!std::exchange(exiting, true)) {
    // A plain close leaves a connection that we only inherited open for the library.
    IpcCloseConnection(MaIpcHandle());
    IpcExit();
    CmnExit();
  }
  ExitAtOnce(status);
}

void RelayFailOnLine(Where where) {
  RelayFail({RelayStatus::kFailed, where}, msg::kAgentLineFailed, ErhErrnoToText());
}

void RelayFailOnMessage(Where where) {
  RelayFail({RelayStatus::kFailed, where}, msg::kAgentUnexpected);
}

EndsWithHost::EndsWithHost() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != host_process) BdaNetExit(RelayStatus::kFailed);
}

EndsWithHost::~EndsWithHost() { prctl(PR_SET_PDEATHSIG, 0); }

}  // namespace zr4
