/*
 * Tells by IPv4 addresses whether a host or a peer is this machine, and finds a peer's name. Names
 * go through IpcGetHostByName, and the address lists are then compared. The verdict on a handle is
 * kept in its entry, while the two sides of IpcIPIsEqual are kept in ip1 and ip2 for the whole
 * process.
 */
#include "lib/ipc/locality.h"

#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/host_info.h"
#include "lib/cmn/text/c_text.h"
#include "lib/ipc/addresses.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/resolver.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

using SystemName = FixedText<1024>;

SystemName OwnName() {
  SystemName name;
  gethostname(name.data(), SystemName::kCapacity);
  return name;
}

std::optional<IpcAddressList> AddressesOf(const char* name, Where caller = {}) {
  if (const hostent* host = IpcGetHostByName(name)) return IpcAddressList(*host);
  ErhPromoteErrorM(err::kIpcUnknownHost, caller);
  return std::nullopt;
}

/// This machine's entry, for callers that can do without it.
const hostent* TryOwnEntry() {
  const hostent* host = IpcGetHostByName(OwnName().c_str());
  // The caller goes on without the entry, so the failed lookup must not stay behind in the error
  // record.
  if (host == nullptr) ErhClearErrorM();
  return host;
}

// Also fills in connectionIP, on which ReverseLookup depends. Fails for a descriptor that is no
// connected IPv4 socket, which an attached one may be.
bool LearnPeerAddress(IpcEntry& entry) {
  socklen_t length = sizeof entry.peerAddress;
  if (getpeername(entry.readSocket, AsSockaddr(entry.peerAddress), &length) != 0 ||
      entry.peerAddress.sin_family != AF_INET) {
    return false;
  }
  entry.connectionIP = IpcDottedQuad(entry.peerAddress.sin_addr.s_addr).view();
  return true;
}

bool PeerIsLocal(IpcEntry& entry) {
  // Pipes and shared memory are local by nature and need no lookup. A handle without a type is not
  // local.
  if (entry.type != IPC_SOCKET) return entry.type != IPC_UNSET;
  if (!LearnPeerAddress(entry)) return false;
  const hostent* own_entry = TryOwnEntry();
  if (own_entry == nullptr) return false;

  const IpcAddressList own(*own_entry);
  const in_addr_t peer = entry.peerAddress.sin_addr.s_addr;
  return peer == htonl(INADDR_LOOPBACK) || (!own.empty() && peer == *own.begin());
}

/// One side of IpcIPIsEqual, with what its last lookup gave.
struct ComparedHost {
  NameText name;
  // The name was too long to be stored whole. Two long names may share the stored part, so a cut
  // one is looked up every time.
  bool nameCut = false;
  ErrorCode error = 0;
  IpcAddressList addresses;

  bool Resolve(const char* wanted, Where caller = {}) {
    if (nameCut || name != View(wanted)) {
      name = wanted;
      nameCut = name != View(wanted);
      const auto found = AddressesOf(wanted, caller);
      error = found ? 0 : err::kIpcUnknownHost;
      // After a failure the old addresses remain, but `error` keeps them from being compared.
      if (found) addresses = *found;
    }
    return error == 0;
  }
};

HostName OwnOfficialName() {
  const hostent* host = TryOwnEntry();
  return host != nullptr ? HostName(CmnCheckHostentAliases(host)) : HostName(OwnName().view());
}

// Falls back to the dotted address when the lookup fails or gives an empty name. Without a known
// address there is no lookup.
HostName ReverseLookup(const IpcEntry& entry, Where caller = {}) {
  const in_addr_t address = entry.peerAddress.sin_addr.s_addr;
  const bool known = !entry.connectionIP.empty();
  const hostent* host = known ? gethostbyaddr(&address, sizeof address, AF_INET) : nullptr;
  if (host == nullptr) {
    DbgTrace(dbg::kIpcReverseLookup,
             "[%s] gethostbyaddr(&(hostip=%u), %zu, AF_INET) failed (h_errno=%d)", caller.function,
             address, sizeof address, h_errno);
  } else if (!View(host->h_name).empty()) {
    return CmnCheckHostentAliases(host);
  }
  DbgTrace(dbg::kIpcReverseLookup, "%s: Could not expand ConnectionIP \"%s\"", caller.function,
           entry.connectionIP);
  return HostName(entry.connectionIP.view());
}

}  // namespace

int IpcIPIsLocal(const char* host) {
  host = OrEmpty(host);
  DbgTrace(dbg::kIpcLocality, "[%s][Entering] IP=\"%s\"", __func__, host);
  const auto addresses = AddressesOf(host);
  if (!addresses) return -1;
  // Our own name is resolved second, so a host that is unknown gives -1 even when our name is
  // unknown too.
  const auto own = AddressesOf(OwnName().c_str());
  if (!own) return kIpcOwnNameUnknown;

  const bool local = addresses->Overlaps(*own);
  DbgTrace(dbg::kIpcLocality, "IP is local \"%s\" == %s\n", host, local ? "true" : "false");
  return local;
}

int IpcHandleIsLocal(int handle) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  // Decided once per handle. A peer whose address could not be learned also stays remote from then
  // on.
  if (entry->locality == IpcLocality::kUnknown) {
    entry->locality = PeerIsLocal(*entry) ? IpcLocality::kLocal : IpcLocality::kRemote;
  }
  return entry->locality == IpcLocality::kLocal;
}

namespace {

constinit ComparedHost ip1;
constinit ComparedHost ip2;

}  // namespace

void IpcForgetComparedHosts() {
  ip1 = {};
  ip2 = {};
}

int IpcIPIsEqual(const char* first_host, const char* second_host) {
  if (!ip1.Resolve(first_host) || !ip2.Resolve(second_host)) return -1;
  return ip1.addresses.Overlaps(ip2.addresses);
}

int IpcGetPeer(int handle, HostName& name) {
  const IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  if (entry->type != IPC_SOCKET) return ErhFail(err::kIpcNotSocket, 0, ErhLevel::kWarning);
  // The locality check runs first because, on its first call for a handle, it learns the address
  // that ReverseLookup reads. On failure `name` is left alone.
  name = IpcHandleIsLocal(handle) == 1 ? OwnOfficialName() : ReverseLookup(*entry);
  return 0;
}

int ipc_listInterfaces(in_addr*& list) {
  list = nullptr;
  return ErhFail(err::kBadObjectType);
}

}  // namespace zr4
