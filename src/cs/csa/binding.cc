/*
 * Keeps a table of cell servers in the client's state, where the index of an entry is the handle
 * that callers get. A bind looks the official host name up, then reuses the open connection,
 * reopens a closed one under its old handle, or takes the next entry. Opening means finding the
 * port, connecting, negotiating and greeting, in that order. The reply to the greeting fills the
 * entry, from which the later queries answer without a request.
 */
#include "cs/csa/binding.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "cs/csa/client.h"
#include "cs/csa/client_state.h"
#include "cs/csa/csa_error_codes.h"
#include "cs/csa/negotiation.h"
#include "cs/csa/port_query.h"
#include "cs/csa/requests.h"
#include "cs/csa/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/connections.h"

namespace zr4 {
namespace {

/// The handle under which `host` was bound, else the first that is free.
int HandleFor(std::string_view host) {
  // A miss yields the end of the range, whose index is the number of bound servers: with two hosts
  // bound, a third gets handle 2.
  const auto bound = CsaState().BoundServers();
  const auto is_host = [&](const CsaServerEntry& entry) { return entry.host == host; };
  return std::ranges::find_if(bound, is_host) - bound.begin();
}

/// The entry may be left over from before the client last ended.
void TakeOver(CsaServerEntry& entry, const char* host) {
  // A commit would write one cell's users over those of another.
  if (entry.host != host) entry = {};
  entry.host = host;
  // Whatever a leftover entry says, nothing is open for it yet; Connect sets the flag once there
  // is a connection.
  entry.connected = false;
}

int SayHello(int server, Where binder) {
  StrMsgMakeL(CsaMessage(), MSG_ID, CmnGetProgname(), CsaState().versionText, cmnEun, cmnEgn,
              getpid(), cmnNodename);
  // The reply arrives in the same message buffer that held the greeting, so the fields below are
  // parsed from there.
  if (SarAnswer(server) < 0) return -1;

  CsaServerEntry& entry = CsaServer(server);
  const char *rights, *number, *words, *text, *flags, *mom_server;
  if (StrParseNNextL(CsaMessage(), rights, number, words, text, flags, mom_server) < 0) {
    return CsaBrokenReply(binder);
  }
  entry.rights = NumberOr<std::uint32_t>(rights);
  entry.number = NumberOr(number);
  entry.lastWord = std::strrchr(words, ' ');
  entry.text = text;
  entry.installationFlags = NumberOr(flags);
  entry.momServer = mom_server;
  return 0;
}

int Connect(int server, const char* host, Where binder = {}) {
  CsaServerEntry& entry = CsaServer(server);
  entry.port = GetCSport(host);
  if (entry.port < 0) return -1;
  const int connection = IpcConnectToProcess(host, entry.port);
  if (connection < 0) return ErhFailAs(err::kCellServerUnreachable);

  // The entry must know its connection before the next step, because SayHello works through the
  // server handle and a failure is undone with Disconnect.
  entry.ipcHandle = connection;
  entry.connected = true;
  if (CsaNegotiate(connection, kCellServerPeer, binder) < 0 || SayHello(server, binder) < 0) {
    entry.Disconnect();
    return -1;
  }
  // The connection works without this flag, so a failure is cleared and does not linger as an
  // error behind a successful bind.
  if (CsaState().embedded && IpcSetEntryFlag(connection, kIpcUnwatched) < 0) ErhClearErrorM();
  return 0;
}

}  // namespace

int MCsaBindServerEx(const char* host, bool* reused) {
  const TracedCall traced;
  // Set before the first return, so that it is also defined when the bind fails.
  if (reused != nullptr) *reused = false;
  if (!CsaCheckRunning()) return -1;

  const NameText name = CsaOfficialName(host);
  CsaContext& client = CsaState();
  const int server = HandleFor(name);
  // With a full table an unknown host gets the index just past the last entry, so this must come
  // before the table is accessed. Known hosts still bind.
  if (server == kMaxCellServers) return ErhFail(err::kTooManyEntries, 0, ErhLevel::kMinor);

  if (server == client.serverCount) {
    DbgTrace(dbg::kCsaBinding, "BIND newserver %s[%d]\n", name, server);
    TakeOver(client.servers[server], name.c_str());
  } else if (client.servers[server].connected) {
    DbgTrace(dbg::kCsaBinding, "BIND reused %s[%d]\n", name, server);
    if (reused != nullptr) *reused = true;
    return server;
  } else {
    DbgTrace(dbg::kCsaBinding, "BIND reconnect %s[%d]\n", name, server);
  }

  if (Connect(server, name.c_str()) < 0) return -1;
  // Counted after success alone, so a new host that fails leaves its entry to the next one.
  // Reconnecting handle 0 of 3 keeps the count at 3; a new handle 3 makes it 4.
  client.serverCount = std::max(client.serverCount, server + 1);
  return server;
}

void MCsaUnbindServer(int server, bool close) {
  // Without `close`, or with a handle outside the table, this does nothing. The entry stays
  // counted, so the host finds its handle again.
  if (close && CsaIsInitialized() && server >= 0 && server < CsaState().serverCount) {
    CsaServer(server).Disconnect();
  }
}

void MCsaUnbindAllServers(bool include_own) {
  if (!CsaIsInitialized()) return;
  for (int server = 0; server < CsaState().serverCount; ++server) {
    MCsaUnbindServer(server, include_own || server != kOwnCellServer);
  }
}

int MCsaImpersonate(int server, const char* first, const char* second, const char* third,
                    const char* fourth, const char* fifth) {
  if (CsaAsk(server, CsaRequest::kImpersonate, {first, second, third, fourth, fifth}) < 0) {
    return -1;
  }
  // Replaces the rights from the bind, so MCsaGetAcl reports the new ones from here on. A refused
  // request leaves the old ones in place.
  CsaServer(server).rights = NumberOr<std::uint32_t>(CsaNextField());
  return 0;
}

int MCsaGetAcl(int server, std::uint32_t& rights) {
  if (!CsaCheckServer(server)) return -1;
  rights = CsaServer(server).rights;
  return 0;
}

int MCsaGetInstFlags(int server, int& flags) {
  // On failure `flags` is left as the caller had it.
  if (!CsaCheckServer(server)) return -1;
  flags = CsaServer(server).installationFlags;
  return 0;
}

}  // namespace zr4
