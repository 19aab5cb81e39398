#include "da/dacmn/relay/relay_exit.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <utility>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/dacmn_messages.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/runtime.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/pipes.h"

namespace zr4 {

const char* relayRoutine = "";

namespace {

int watched_pipe = -1;
bool exiting = false;

[[noreturn]] void ExitAtOnce(RelayStatus status) { _exit(static_cast<int>(status)); }

/// A signal handler. The signal also comes for every message, which stays in the pipe.
void ExitIfHungUp(int /*number*/) {
  const KeptErrno kept;
  pollfd pipe = {watched_pipe, 0, 0};
  if (ClockPoll({&pipe, 1}, std::chrono::milliseconds::zero()) > 0) {
    ExitAtOnce(RelayStatus::kFailed);
  }
}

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

void PartFromHost() {
  __fpurge(stdout);
  __fpurge(stderr);

  cmnDefine_NOATEXIT = true;
  cmnDefine_ORACLE_SIGNALS = true;  // No wait is to fail for the signal of EndsWithLibrary.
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

EndsWithLibrary::EndsWithLibrary() {
  watched_pipe = IpcPipesReadEnd(MaIpcHandle());
  std::signal(SIGIO, ExitIfHungUp);
  fcntl(watched_pipe, F_SETOWN, getpid());
  fcntl(watched_pipe, F_SETFL, fcntl(watched_pipe, F_GETFL) | O_ASYNC);
  ExitIfHungUp(SIGIO);
}

EndsWithLibrary::~EndsWithLibrary() {
  fcntl(watched_pipe, F_SETFL, fcntl(watched_pipe, F_GETFL) & ~O_ASYNC);
}

}  // namespace zr4
