#include "lib/ipc/signals.h"

#include <unistd.h>

#include <string_view>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/process/hosting.h"
#include "lib/ipc/handles.h"

namespace zr4 {
namespace {

using SignalAction = struct sigaction;

constexpr int kInterruptedStatus = 1;

SignalAction IpcSigPipeAction;
SignalAction IpcOldSigPipeAction;
SignalAction IpcSigIntrAction;
SignalAction IpcOldSigIntrAction;
IpcIntrCallBack IpcIntrCleanupCallBack;

const char* SignalName(int number) { return number == SIGPIPE ? "SIGPIPE" : "SIGINT"; }

void Install(int number, const SignalAction& action, SignalAction& found, Where caller = {}) {
  if (sigaction(number, &action, &found) == 0) return;
  DbgTrace(dbg::kUnexpected, "[%s] sigaction(%s, %p, %p) failed (errno=%d)", caller.function,
           SignalName(number), &action, &found, errno);
}

void Restore(int number, const SignalAction& found, Where caller = {}) {
  if (sigaction(number, &found, nullptr) == 0) return;
  DbgTrace(dbg::kUnexpected, "[%s] sigaction(%s, %p, NULL) failed (errno=%d)", caller.function,
           SignalName(number), &found, errno);
}

void IgnoreSigPipe(SignalAction& found, Where caller = {}) {
  IpcSigPipeAction.sa_handler = SIG_IGN;
  Install(SIGPIPE, IpcSigPipeAction, found, caller);
}

}  // namespace

bool IpcShouldRestart() { return errno == EINTR && cmnDefine_ORACLE_SIGNALS; }

void IpcIgnoreSigPipe() { IgnoreSigPipe(IpcOldSigPipeAction); }

void IpcEnableSigPipe() { Restore(SIGPIPE, IpcOldSigPipeAction); }

IpcSigPipeShield::IpcSigPipeShield() { IgnoreSigPipe(found_); }

IpcSigPipeShield::~IpcSigPipeShield() {
  if (found_.sa_handler == SIG_IGN) return;
  const KeptErrno kept;
  Restore(SIGPIPE, found_);
}

void IpcInstallSigIntr(IpcIntrCallBack callback) {
  IpcIntrCleanupCallBack = callback;
  IpcSigIntrAction.sa_handler = IpcIntrCleanup;
  if (sigemptyset(&IpcSigIntrAction.sa_mask) != 0) {
    DbgTrace(dbg::kUnexpected, "[%s] sigemptyset(%p) failed (errno=%d)", __func__,
             &IpcSigIntrAction.sa_mask, errno);
  }
  Install(SIGINT, IpcSigIntrAction, IpcOldSigIntrAction);
}

void IpcRestoreSigIntr() {
  Restore(SIGINT, IpcOldSigIntrAction);
  IpcIntrCleanupCallBack = nullptr;
}

void IpcIntrCleanup(int /*signal_number*/) {
  const KeptErrno kept;
  constexpr std::string_view kNotice = "IPC - SIGINT caught! Exiting...\n";
  [[maybe_unused]] const ssize_t shown = write(STDERR_FILENO, kNotice.data(), kNotice.size());
  IpcExit();
  if (IpcIntrCleanupCallBack == nullptr || IpcIntrCleanupCallBack() != 0) {
    CmnExitProcess(kInterruptedStatus);
  }
}

}  // namespace zr4
