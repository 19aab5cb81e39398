#include "cs/csa/sessions.h"

#include <utility>

#include "cs/csa/client.h"
#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/requests.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/ignored_errors.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

int TransportFailure(Where where = {}) {
  const bool interrupted = ErhErrno() == err::kIpcInterrupted;
  return ErhFailAs(interrupted ? err::kSessionInterrupted : err::kCommunication, where);
}

}  // namespace

int MCsaDisconnectSession(int session) {
  const TracedCall traced;
  if (!CsaCheckSession(session)) return -1;
  CsaContext& client = CsaState();
  CsaSessionEntry& entry = client.sessions[session];
  if (entry.disconnectFlag && client.disconnectHook != nullptr) client.disconnectHook(session);
  const IgnoredErrors ignored;
  IpcShutdownAndCloseConnection(session);
  if (std::exchange(entry.inUse, false)) --client.sessionCount;
  return 0;
}

void CsaSetDisconnectHook(CsaDisconnectHook hook) { CsaState().disconnectHook = hook; }

const char* MCsaGetSessionKey(int session) {
  return CsaCheckSession(session) ? CsaSessions()[session].key.c_str() : nullptr;
}

const char* MCsaGetSessionGuid(int session) {
  return CsaCheckSession(session) ? CsaSessions()[session].guid.c_str() : nullptr;
}

int MCsaRead(int session, OwnedText& message) {
  const TracedCall traced;
  if (!CsaCheckSession(session)) return -1;
  const int count = IpcReceiveStrMsgL(session, CsaMessage());
  if (count < 0) return TransportFailure();
  if (count == 0) {
    return IpcPeerHasClosed(session) ? ErhFail(err::kCommunication, 0, ErhLevel::kMajor)
                                     : ErhFail(err::kEmptyMessage, 0, ErhLevel::kWarning);
  }
  DbgTrace(dbg::kCsaMessages, "Got packet of size %d!\n", count);
  message = StrMsgDetachRBufL(CsaMessage());
  return 0;
}

int MCsaWrite(int session, const char* message) {
  const TracedCall traced;
  if (!CsaCheckSession(session)) return -1;
  const std::span bytes(message, StrMsgTSize(message));
  return IpcSendData(session, bytes) < 0 ? TransportFailure() : 0;
}

int CsaIsMessage(int session) {
  if (!CsaIsInitialized()) return ErhFail(err::kClientNotRunning, 0, ErhLevel::kMajor);
  const int result = IpcWaitForIpcEventOnHandle(session, kIpcDontWait);
  DbgTrace(dbg::kCsaMessages, "CsaIsMessage for handle <%d> return <%d>!\n", session, result);
  return result;
}

int MCsaGetSessionOverview(int server, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kSessionOverview, {}, CsaList::kSessions, rows);
}

int MCsaGetSessionStatus(int server, const char* session_id, OwnedText& rows) {
  return CsaQuery(server, CsaRequest::kSessionStatus, {session_id}, CsaList::kSessionStatus, rows);
}

int MCsaSignalSession(int server, int session, unsigned signal) {
  if (!CsaCheckServer(server) || !CsaCheckSession(session)) return -1;
  return CsaAsk(server, CsaRequest::kSignalSession, {CsaSessions()[session].key, signal});
}

}  // namespace zr4
