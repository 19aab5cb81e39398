// The three ways into a session. In each the cell server names a port on its own host, where the
// session manager waits to hear who we are.

#include <algorithm>
#include <array>

#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/negotiation.h"
#include "cs/csa/requests.h"
#include "cs/csa/sessions.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/trace_stream.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/str_msg_global.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

/// The session types that a client may ask for, of which SessionType names those that we use.
constexpr std::array kStartableTypes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 19};

bool CanStart(SessionType type) {
  return std::ranges::count(kStartableTypes, static_cast<int>(type)) > 0;
}

bool IsBackupOrRestore(SessionType type) {
  return type == SessionType::kBackup || type == SessionType::kRestore;
}

bool CheckRoomForSession(Where where = {}) {
  if (CsaState().sessionCount < kMaxSessions) return true;
  ErhFail(err::kTooManyEntries, 0, ErhLevel::kMinor, where);
  return false;
}

/// False when the options are not what a session of this type needs.
bool ReadSpecification(const char* options, SessionType type, Text& specification) {
  StrMsg reader;
  if (StrParseStartL(reader, options) != MSG_OPTIONS) return false;
  std::string_view keyword;
  return !IsBackupOrRestore(type) ||
         (StrParseNNextL(reader, keyword, specification) == 0 && keyword == "-bar");
}

/// Reads the type and the port with which the replies to a connect and a reconnect begin.
bool ReadTypeAndPort(CsaSessionEntry& entry) {
  const char *type, *port;
  if (StrParseNNextL(CsaMessage(), type, port) < 0) return false;
  entry.type = static_cast<SessionType>(NumberOr(type));
  entry.port = NumberOr(port);
  return true;
}

/// A port that cannot be one is a manager that cannot be reached.
int ConnectToManager(int server, const CsaSessionEntry& entry, Where where = {}) {
  if (!CsaIsPort(entry.port))
    return ErhFail(err::kServiceUnreachable, 0, ErhLevel::kCritical, where);
  return IpcConnectToProcess(CsaServer(server).host.c_str(), entry.port);
}

int Abandon(int connection) {
  CsaCloseQuietly(connection);
  return -1;
}

/// Introduces us to the manager and enters the session under its handle, which it gives; or -1.
int Enter(int session, const CsaSessionEntry& entry) {
  if (session < 0) return -1;
  if (IpcSendStrMsgL(session, CsaComposeID()) < 0) return Abandon(session);

  // A session that was closed through the transport has left its entry in use.
  CsaContext& client = CsaState();
  if (!client.sessions[session].inUse) ++client.sessionCount;
  client.sessions[session] = entry;
  client.sessions[session].inUse = true;
  return session;
}

}  // namespace

StrMsg CsaComposeID() {
  StrMsg id;
  StrMsgMakeL(id, MSG_ID, CmnGetProgname(), CsaState().versionText);
  return id;
}

int MCsaStartSession(int server, SessionType type, const char* options) {
  return MCsaStartSessionEx(server, type, options, DbgGetRanges(), DbgGetPostfix(), DbgGetSelect());
}

int MCsaStartSessionEx(int server, SessionType type, const char* options, const char* ranges,
                       const char* postfix, const char* select) {
  if (!CsaCheckServer(server)) return -1;
  if (!CanStart(type)) return ErhFail(err::kOutOfRange);
  if (!CheckRoomForSession()) return -1;

  if (options == nullptr) options = StrMsgGetBuf();
  Text specification;
  if (!ReadSpecification(options, type, specification)) {
    return ErhFail(err::kWrongMessage, 0, ErhLevel::kMinor);
  }
  // A copy, because the options may lie in the very message that the request is built in.
  const Text upload(options, StrMsgTSize(options));

  for (bool may_retry = IsBackupOrRestore(type);; may_retry = false) {
    if (CsaUpload(server, CsaRequest::kStartSession,
                  {type, specification, ranges, postfix, select, cmnLang}, upload,
                  CsaTransfer::kText) < 0) {
      return -1;
    }
    CsaSessionEntry entry{.type = type};
    const char* port;
    if (StrParseNNextL(CsaMessage(), entry.key, port) < 0) return CsaBrokenReply();
    entry.port = NumberOr(port);
    entry.guid = CsaNextField();

    if (const int session = ConnectToManager(server, entry); session >= 0) {
      if (CsaNegotiate(session, kSessionManagerPeer) < 0) return Abandon(session);
      return Enter(session, entry);
    }
    if (!may_retry) return ErhFailAs(err::kServiceUnreachable);
    ErhClearErrorM();
    DbgTrace(dbg::kCsaRetry, "connect failed for bar session to port %s\n", port);
  }
}

int MCsaConnectSession(int server, const char* key) {
  if (!CsaCheckServer(server) || !CheckRoomForSession()) return -1;
  CsaSessionEntry entry{.key = key};
  if (CsaAsk(server, CsaRequest::kConnectSession, {key}) < 0) return -1;
  if (!ReadTypeAndPort(entry)) return CsaBrokenReply();

  const int connection = ConnectToManager(server, entry);
  if (connection >= 0) entry.guid = CsaSessions()[connection].guid;
  const int session = Enter(connection, entry);
  return session < 0 ? ErhFailAs(err::kCommunication) : session;
}

int MCsaReconnectSession(int server, const char* guid) {
  CsaSessionEntry entry{.guid = guid};
  if (CsaAsk(server, CsaRequest::kReconnectSession, {guid}) < 0) return -1;
  if (!ReadTypeAndPort(entry) || StrParseNNextL(CsaMessage(), entry.key) < 0) return -1;
  return Enter(ConnectToManager(server, entry), entry);
}

}  // namespace zr4
