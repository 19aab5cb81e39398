// Sessions: work that the cell server runs under a session manager. A session handle is the IPC
// handle of the connection to that manager, and may be used and closed through the transport.
#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// The cell server knows further types, which may be given by number.
enum class SessionType { kDatabase = 2, kBackup = 7, kRestore = 8 };

/// Starts a session and connects to its manager: the session handle, or -1. `options` is the text
/// of an MSG_OPTIONS, null standing for the one in the per-process message. For a backup or a
/// restore it must begin with "-bar" and the specification.
int MCsaStartSession(int server, SessionType type, const char* options);
/// The same, with the trace settings for the session manager given rather than our own.
int MCsaStartSessionEx(int server, SessionType type, const char* options, const char* ranges,
                       const char* postfix, const char* select);

/// Connects to a running session: the session handle, or -1.
int MCsaConnectSession(int server, const char* key);
/// The same by GUID. The cell server answers err::kNoSuchEntry when the session is gone.
int MCsaReconnectSession(int server, const char* guid);

/// The MSG_ID with which each of these introduces us to the session manager.
StrMsg CsaComposeID();

int MCsaDisconnectSession(int session);

/// Called before a session whose disconnect flag is set is disconnected.
using CsaDisconnectHook = void (*)(int session);
void CsaSetDisconnectHook(CsaDisconnectHook hook);

/// Null on failure. Valid until another session gets the same handle.
const char* MCsaGetSessionKey(int session);
const char* MCsaGetSessionGuid(int session);

/// One message from, or to, the session manager.
int MCsaRead(int session, OwnedText& message);
int MCsaWrite(int session, const char* message);
/// 0 when a message waits, else -1. Does not wait.
int CsaIsMessage(int session);

/// `rows` receives a message to parse; in the overview each session has seven fields.
int MCsaGetSessionOverview(int server, OwnedText& rows);
int MCsaGetSessionStatus(int server, const char* session_id, OwnedText& rows);

int MCsaSignalSession(int server, int session, unsigned signal);

}  // namespace zr4
