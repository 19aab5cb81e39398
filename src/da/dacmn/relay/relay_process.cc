#include "da/dacmn/relay/relay_process.h"

#include <unistd.h>

#include <csignal>
#include <utility>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/relay/backup_relay.h"
#include "da/dacmn/relay/relay_exit.h"
#include "da/dacmn/relay/relay_messages.h"
#include "da/dacmn/relay/report_hooks.h"
#include "da/dacmn/relay/restore_relay.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/diag/trace_state.h"
#include "lib/cmn/process/runtime.h"
#include "lib/ipc/handles.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/throttle.h"

namespace zr4 {
namespace {

struct RelayKind {
  const char* creator;
  const char* program;
  ErhHooks hooks;
  void (*main)();
};

constexpr RelayKind kBackupRelay = {
    "ZR4_CreateBDANetIO", "BDA-NET", {NetReportHook, NetConsoleHook}, NetMain};
constexpr RelayKind kRestoreRelay = {
    "ZR4_CreateRDANetIO", "RDA-NET", {RNetReportHook, RNetConsoleHook}, RNetMain};

void RestartRuntime(const RelayKind& kind, const RelayRuntime& runtime) {
  // These may be texts of the runtime that is about to end.
  const Text app_name(View(runtime.appName));
  const Text postfix(View(runtime.dbgSession));
  const Text ranges(View(runtime.dbgRanges));
  const Text select(View(runtime.dbgSelect));

  // The library's trace goes on, so its closing lines are not ours to write.
  if (DbgStream* trace = DbgStreamPtd.Find()) DbgStreamAtFork(trace);
  CmnExit();
  // A relay lives for a whole object, and what it inherited would live as long: a connection
  // that the host ends, a file that it deletes, a segment that it detaches. So nothing of the
  // host's stays but the transport, which the relay goes on with. The catalogue may hold a
  // descriptor, which would go from under it; CmnInit opens it again.
  NlsCloseCatalog();
  IpcKeepOnlyOwnResources();

  ErhSetHooks(kind.hooks.report, kind.hooks.console);
  if (CmnInit(kind.program, app_name.c_str(), postfix.c_str(), ranges.c_str(), select.c_str(),
              ErhLevel{runtime.reportLevel}) < 0) {
    DbgTrace(dbg::kUnexpected, "%s: CmnInit failed! Exiting.", kind.creator);
    BdaNetExit(RelayStatus::kFailed);
  }
}

/// noexcept, so that nothing unwinds into the child's copy of the caller.
void BecomeRelay(const RelayKind& kind, const RelayRuntime& runtime) noexcept {
  PartFromHost();
  relayRoutine = kind.creator;
  // The hooks that we inherited would write on the library's connection to the session manager.
  ErhSetHooks(kind.hooks.report, kind.hooks.console);
  if (IpcPrepareChildPipesAfterFork(MaIpcHandle()) < 0) {
    RelayFail(RelayStatus::kFailed, msg::kRelayPipesFailed, ErhErrnoToText());
  }
  RestartRuntime(kind, runtime);
  IpcSetMaxNetLoad(Dacmn().netLoad);
  kind.main();
  ErhAssertM(kind.creator, false);
}

/// Returns in the library only: the relay's pid, or -1 with errno.
pid_t ForkRelay(const RelayKind& kind, const RelayRuntime& runtime) {
  // No signal may reach the child while it still has the host's handlers.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const Deferred unblock([&] { pthread_sigmask(SIG_SETMASK, &previous, nullptr); });

  const pid_t child = fork();
  if (child == 0) BecomeRelay(kind, runtime);
  return child;
}

int ClosePipePair() { return IpcClosePipes(std::exchange(Dacmn().maIpcHandle, kIpcNoHandle)); }

bool NotStarted(const RelayKind& kind, MessageId message, const char* reason) {
  ErhFullReportPackedM(kind.creator, ErhLevel::kCritical, NlsPackMessage(message, reason));
  ErhClearErrorM();
  if (MaIpcHandle() != kIpcNoHandle) ClosePipePair();
  return false;
}

bool CreateRelay(const RelayKind& kind, const RelayRuntime& runtime) {
  const int pipe = IpcOpenPipes();
  Dacmn().maIpcHandle = pipe;
  if (pipe < 0) return NotStarted(kind, msg::kRelayPipesFailed, ErhErrnoToText());
  if (&kind == &kBackupRelay) DbgTrace(dbg::kDetail, "%s: maIpcHandle=%d", kind.creator, pipe);

  // Nobody waits for a relay, and this way it leaves no zombie.
  std::signal(SIGCHLD, SIG_IGN);
  Dacmn().relayPid = ForkRelay(kind, runtime);
  if (Dacmn().relayPid < 0) {
    return NotStarted(kind, msg::kRelayForkFailed, ErhSysErrnoToText(errno));
  }
  if (IpcPrepareParentPipesAfterFork(pipe) < 0) {
    return NotStarted(kind, msg::kRelayPipesFailed, ErhErrnoToText());
  }
  return true;
}

}  // namespace

bool ZR4_CreateBDANetIO(const RelayRuntime& runtime) { return CreateRelay(kBackupRelay, runtime); }
bool ZR4_CreateRDANetIO(const RelayRuntime& runtime) { return CreateRelay(kRestoreRelay, runtime); }

int ZR4_ShutdownBDANetIO() { return ClosePipePair(); }
int ZR4_ShutdownRDANetIO() { return ClosePipePair(); }

}  // namespace zr4
