// The start and end of the transport, and its handles. A handle is a number from 0 to 63 that names
// a TCP connection, a pipe pair or a shared-memory segment. Throughout the transport a failure is
// -1 or null with the reason in the error record: err::kIpcBadHandle for a handle that is not in
// use, err::kIpcNotStarted before IpcInit.
#pragma once

#include "lib/ipc/ipc_error_codes.h"

namespace zr4 {

struct StrMsg;

inline constexpr int kIpcNoHandle = -1;

enum IpcEvent : int {
  IPC_TIMEOUT_EVENT = -2,
  IPC_ERROR_EVENT = -1,
  IPC_NO_EVENT = 0,
  IPC_READ_EVENT = 1,
  IPC_WRITE_EVENT = 2,
  IPC_RECEIVE_EVENT = 3,  ///< An asynchronous receive is complete.
  IPC_SEND_EVENT = 4,     ///< An asynchronous send is complete.
  IPC_CONNECT_EVENT = 5,
  IPC_CLOSE_EVENT = 6,
};

enum IpcFlag : unsigned {
  kIpcUnwatched = 1,     ///< IpcWaitForIpcEvent passes the handle over.
  kIpcAlwaysBlocks = 2,  ///< Sends and receives ignore their time-out.
  kIpcPeeked = 8,        ///< A peeked packet waits in the receive message.
};

/// Starts the transport, unless it is running. SIGPIPE is ignored from here to IpcExit.
int IpcInit();
/// Closes every handle and the listening socket. Leaves the error record as it finds it.
int IpcExit();
void IpcAtExit();
/// For a forked child that is to keep nothing of its parent's but the transport: closes every
/// descriptor above the standard three that neither a handle nor the listening socket holds, and
/// detaches every System V segment that no handle carries. Whatever else the child has open must
/// be closed before, for its descriptors go too.
void IpcKeepOnlyOwnResources();
bool IpcIsInitialized();

/// 0 for a handle in use.
int IpcTestIpcHandle(int handle);
/// Takes the lowest free handle.
int IpcFindEmptyIpcHandle();
/// Frees the handle and its messages. Its socket and its segment are left to IpcCloseConnection.
int IpcReleaseIpcHandle(int handle);

int IpcSetEntryFlag(int handle, unsigned bits);
int IpcClearEntryFlag(int handle, unsigned bits);

/// Records an event on a handle, or on kIpcNoHandle, and as the last event of the process.
void IpcSetEvent(int handle, IpcEvent event);
IpcEvent IpcGetLastIpcEvent();
IpcEvent IpcGetLastIpcHandleEvent(int handle);
/// The handle that the last wait served.
int IpcGetLastIncomingHandle();

/// The handle's messages; the per-process one unless it was given its own. Null while an
/// asynchronous transfer in that direction is pending.
StrMsg* IpcGetStrMsg(int handle);
StrMsg* IpcGetReceiveStrMsg(int handle);
/// Hands the messages over to the handle, which deletes them when it is done with them. Null
/// stands for the per-process message.
int IpcSetStrMsg(int handle, StrMsg* send, StrMsg* receive);
/// Gives the handle two new messages of its own.
int IpcSetAsyncDynBuf(int handle);

/// The transport reads ahead, so read and wait through the handle, never through this descriptor.
int IpcGetReadSocket(int handle);
int IpcGetWriteSocket(int handle);
/// The peer's address as a dotted quad; lives as long as the handle.
const char* IpcGetConnectionIP(int handle);

}  // namespace zr4
