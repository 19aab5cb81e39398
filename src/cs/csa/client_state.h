// What the client remembers: its bound cell servers and its sessions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "cs/csa/sessions.h"
#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/process/context.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/handles.h"
#include "lib/parse/user_list.h"

namespace zr4 {

inline constexpr int kMaxCellServers = 50;
inline constexpr int kMaxSessions = 200;

/// How a member cell answered when MCsaGetServers last bound it.
enum class CsaServerStatus { kAllRights = 0, kUnreachable = 1, kSomeRights = 2, kNoCellServer = 3 };

struct CsaServerEntry {
  bool connected = false;
  std::uint32_t rights = 0;
  HostName host;
  int port = 0;
  int ipcHandle = kIpcNoHandle;
  int number = 0;
  CsaServerStatus status = CsaServerStatus::kAllRights;
  NameText lastWord;
  HostName momServer;  ///< The cell's manager of managers; empty when it has none.
  NameText text;
  int installationFlags = 0;
  Owned<UserList> userList;
  bool userListKept = false;  ///< Also when its last user has been deleted.

  /// Closes the connection, if there is one, and forgets its handle, which others may get next.
  void Disconnect();
};

struct CsaSessionEntry {
  bool inUse = false;
  SessionType type = {};
  int port = 0;
  bool disconnectFlag = false;
  FixedText<18> key;
  FixedText<38> guid;
};

struct CsaContext {
  /// Every request is built here and every reply received here.
  StrMsgPtr requestMessage;
  bool initialised = false;
  bool embedded = false;
  CsaDisconnectHook disconnectHook = nullptr;
  std::array<CsaServerEntry, kMaxCellServers> servers;
  int serverCount = 0;
  std::array<CsaSessionEntry, kMaxSessions> sessions;
  int sessionCount = 0;  ///< The entries in use.
  NameText versionText;
  std::array<char, 256> idBuffer = {};
  bool startedTransport = false;

  /// The servers that have been bound since the start, connected or not.
  std::span<CsaServerEntry> BoundServers() { return std::span(servers).first(serverCount); }
};
inline constexpr auto CsaPtd = ContextOf<CsaContext, ContextSlot::kCellClient>::Static("CsaPtd");

/// When set at MCsaInit, the request message is the per-process one.
inline bool csaUseGlobalStrMsg = false;

inline CsaContext& CsaState() { return *CsaPtd.Get(); }
inline CsaServerEntry& CsaServer(int server) { return CsaState().servers[server]; }
inline std::span<CsaSessionEntry> CsaSessions() { return CsaState().sessions; }

/// The checks with which operations begin. A false has marked the reason in the caller's name.
bool CsaCheckRunning(Where where = {});
bool CsaCheckServer(int server, Where where = {});
bool CsaCheckSession(int session, Where where = {});
/// For a flag or a mode that the caller has tested against its range.
bool CsaCheckRange(bool in_range, Where where = {});

/// Whether a port that the cell side names can be one. A wider number would be cut to 16 bits
/// and lead elsewhere.
constexpr bool CsaIsPort(int port) { return port > 0 && std::in_range<std::uint16_t>(port); }

/// The host's official name, or the name as given when it has none. Valid until the next expansion.
const char* CsaOfficialName(const char* host);

/// Closes a connection and leaves the error record as it was, for it may hold the reason why.
void CsaCloseQuietly(int connection);

}  // namespace zr4
