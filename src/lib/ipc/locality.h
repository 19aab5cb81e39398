// Which machine a name, or the peer of a connection, is. Only addresses count: 127.0.0.2 is another
// machine unless our own name resolves to it.
#pragma once

#include <netinet/in.h>

#include "lib/cmn/base/fixed_text.h"
#include "lib/ipc/handles.h"

namespace zr4 {

inline constexpr int kIpcOwnNameUnknown = -5;
/// 1 for this machine, 0 for another, -1 when the host cannot be resolved, or kIpcOwnNameUnknown.
int IpcIPIsLocal(const char* host);

/// 1 when the peer is on this machine, 0 when it is not or we cannot tell, or -1.
int IpcHandleIsLocal(int handle);

/// 1 when the hosts share an address, 0 when not, -1 when one cannot be resolved. Each side
/// remembers its last lookup, a failed one too.
int IpcIPIsEqual(const char* first_host, const char* second_host);

/// Drops what each side of IpcIPIsEqual remembers; the next comparison looks both hosts up.
/// Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void IpcForgetComparedHosts();

/// The name of a socket's peer, or its address when it has none.
int IpcGetPeer(int handle, HostName& name);

/// Not supported here: always fails.
int ipc_listInterfaces(in_addr*& list);

}  // namespace zr4
