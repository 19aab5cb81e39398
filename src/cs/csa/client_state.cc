#include "cs/csa/client_state.h"

#include <utility>

#include "cs/csa/client.h"
#include "cs/csa/csa_error_codes.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/ignored_errors.h"
#include "lib/cmn/process/host_info.h"
#include "lib/ipc/connections.h"

namespace zr4 {
namespace {

bool Check(bool holds, ErrorCode code, ErhLevel level, Where where) {
  if (!holds) ErhFail(code, 0, level, where);
  return holds;
}

bool CheckHandle(int handle, int count, Where where) {
  return CsaCheckRunning(where) &&
         Check(handle >= 0 && handle < count, err::kUnknownHandle, ErhLevel::kCritical, where);
}

}  // namespace

void CsaServerEntry::Disconnect() {
  if (std::exchange(connected, false)) CsaCloseQuietly(std::exchange(ipcHandle, kIpcNoHandle));
}

bool CsaCheckRunning(Where where) {
  return Check(CsaIsInitialized(), err::kClientNotRunning, ErhLevel::kCritical, where);
}

bool CsaCheckServer(int server, Where where) {
  return CheckHandle(server, CsaState().serverCount, where);
}

bool CsaCheckSession(int session, Where where) { return CheckHandle(session, kMaxSessions, where); }

bool CsaCheckRange(bool in_range, Where where) {
  return Check(in_range, err::kOutOfRange, ErhLevel::kMinor, where);
}

const char* CsaOfficialName(const char* host) {
  const char* official = CmnExpandHostname(host);
  return View(official).empty() ? host : official;
}

void CsaCloseQuietly(int connection) {
  const IgnoredErrors ignored;
  IpcCloseConnection(connection);
}

}  // namespace zr4
