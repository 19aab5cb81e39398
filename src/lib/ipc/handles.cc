/*
 * Keeps the table of handles: gives out and releases slots, and reads or changes an entry's flags,
 * events and message buffers. A handle is an index into the instance's table, and the instance
 * also holds the number in use, a mark one past the highest used slot, and the last event.
 * Refusals of a bad handle trace the case, note an error event and give null, so that callers can
 * simply pass the failure on. The lookups for sending and receiving also refuse an entry whose
 * transfer in that direction is still pending.
 */
#include "lib/ipc/handles.h"

#include <algorithm>
#include <tuple>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/packet_format.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

bool InRange(int handle) { return handle >= 0 && handle < kIpcMaxHandles; }

// Returning nullptr_t lets the lookups of instances and of entries end in the same call.
std::nullptr_t Refuse(ErrorCode code, Where caller) {
  ErhFail(code, 0, ErhLevel::kCritical, caller);
  return nullptr;
}

std::nullptr_t RefuseHandle(IpcInstance* instance, int handle, Where caller) {
  if (InRange(handle)) {
    DbgTrace(dbg::kUnexpected, "%s: IpcHandle %d referenced but is not in use", caller.function,
             handle);
  } else {
    DbgTrace(dbg::kUnexpected, "%s: IpcHandle %d out of range (0..%d)", caller.function, handle,
             kIpcMaxHandles - 1);
  }
  DbgDumpStack(dbg::kUnexpected);
  if (instance != nullptr) {
    // Set directly, because IpcSetEvent looks up the entry first and drops the event when there is
    // none. The handle noted here may thus be out of range.
    instance->lastEvent = IPC_ERROR_EVENT;
    instance->lastEventHandle = handle;
  }
  return Refuse(err::kIpcBadHandle, caller);
}

}  // namespace

IpcInstance* IpcGetInstance(Where caller) {
  IpcInstance* instance = IpcMyInstance();
  // During exit a missing instance gives null without a trace or an error, so callers still have
  // to test for it.
  if (instance != nullptr || IpcAtExitFlag) return instance;
  DbgTrace(dbg::kUnexpected, "%s: EIPCNOTINIT, returning NULL to %s", __func__, caller.function);
  DbgDumpStack(dbg::kUnexpected);
  return Refuse(err::kIpcNotStarted, caller);
}

IpcEntry* IpcRefuseEntry(int handle, Where caller) {
  // Outside of exit, a missing instance marks two errors in turn: kIpcNotStarted and then
  // kIpcBadHandle.
  return RefuseHandle(IpcGetInstance(caller), handle, caller);
}

IpcEntry* IpcGetEntryToSend(int handle, Where caller) {
  IpcEntry* entry = IpcGetEntry(handle, caller);
  // A missing entry does not count as pending; its null passes through without a second error.
  const bool pending = entry != nullptr && entry->send.state != IPC_FSM_NO_SEND;
  return pending ? Refuse(err::kIpcSendPending, caller) : entry;
}

IpcEntry* IpcGetEntryToReceive(int handle, Where caller) {
  IpcEntry* entry = IpcGetEntry(handle, caller);
  const bool pending = entry != nullptr && entry->receive.state != IPC_FSM_NO_RECEIVE;
  return pending ? Refuse(err::kIpcReceivePending, caller) : entry;
}

int IpcTestIpcHandle(int handle) { return IpcGetEntry(handle) != nullptr ? 0 : -1; }

int IpcFindEmptyIpcHandle() {
  IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;

  // Takes the lowest free number, so a released handle is soon given out again and an old copy of
  // it may then name another connection.
  int handle = 0;
  while (handle < kIpcMaxHandles && instance->IpcHandleTable[handle]) ++handle;
  if (handle == kIpcMaxHandles) {
    DbgTrace(dbg::kUnexpected, "%s: IpcHandleTable is full (%d)", __func__, kIpcMaxHandles);
    IpcSetEvent(kIpcNoHandle, IPC_ERROR_EVENT);
    return ErhFail(err::kIpcTableFull);
  }

  Owned<IpcEntry> entry = MakeOwned<IpcEntry>();
  // Nothing has been counted yet, so a failed allocation leaves the table as it was.
  if (!entry) return -1;
  // Both directions start on the one global message, until IpcSetStrMsg gives the entry others.
  entry->sendMessage = entry->receiveMessage = &StrMsgGetGlobal();
  instance->IpcHandleTable[handle] = std::move(entry);
  ++instance->handlesInUse;
  // With 0 to 3 in use, taking 4 raises the mark from 4 to 5, while filling a gap below leaves it
  // alone.
  instance->highWaterMark = std::max(instance->highWaterMark, handle + 1);
  DbgTrace(dbg::kIpcHandles, "%s: new IpcHandle=%d (%d, %d, %d)", __func__, handle,
           instance->handlesInUse, instance->highWaterMark, kIpcMaxHandles);
  return handle;
}

// Closes no descriptor itself, so the closing functions do that before they call it.
int IpcReleaseIpcHandle(int handle) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  // Needs the entry, so it comes before the slot is emptied.
  IpcSetEvent(handle, IPC_NO_EVENT);
  IpcReplaceMessages(*entry, nullptr, nullptr);

  IpcInstance& instance = *IpcMyInstance();
  instance.IpcHandleTable[handle].reset();
  --instance.handlesInUse;
  // Steps down over gaps as well: with 0 and 3 in use the mark is 4, and releasing 3 brings it to
  // 1, which keeps the loops up to the mark short.
  while (instance.highWaterMark > 0 && !instance.IpcHandleTable[instance.highWaterMark - 1]) {
    --instance.highWaterMark;
  }
  DbgTrace(dbg::kIpcHandles, "%s: %d (%d, %d)", __func__, handle, instance.handlesInUse,
           instance.highWaterMark);
  return 0;
}

int IpcSetEntryFlag(int handle, unsigned bits) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  entry->flags |= bits;
  return 0;
}

int IpcClearEntryFlag(int handle, unsigned bits) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  entry->flags &= ~bits;
  return 0;
}

void IpcSetEvent(int handle, IpcEvent event) {
  IpcInstance* instance = IpcMyInstance();
  if (instance == nullptr) return;
  // kIpcNoHandle stands for an event of the instance as a whole and touches no entry. For another
  // handle without an entry, the event is dropped.
  if (handle != kIpcNoHandle) {
    IpcEntry* entry = IpcGetEntry(handle);
    if (entry == nullptr) return;
    entry->event = event;
  }
  instance->lastEvent = event;
  instance->lastEventHandle = handle;
}

IpcEvent IpcGetLastIpcEvent() {
  const IpcInstance* instance = IpcMyInstance();
  return instance != nullptr ? instance->lastEvent : IPC_ERROR_EVENT;
}

IpcEvent IpcGetLastIpcHandleEvent(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry != nullptr ? entry->event : IPC_ERROR_EVENT;
}

int IpcGetLastIncomingHandle() {
  const IpcInstance* instance = IpcMyInstance();
  return instance != nullptr ? instance->lastIncomingHandle : kIpcNoHandle;
}

StrMsg* IpcGetStrMsg(int handle) {
  // Gives null while a send is pending, so that a caller cannot change a message that is still on
  // its way out.
  const IpcEntry* entry = IpcGetEntryToSend(handle);
  return entry != nullptr ? entry->sendMessage : nullptr;
}

StrMsg* IpcGetReceiveStrMsg(int handle) {
  const IpcEntry* entry = IpcGetEntryToReceive(handle);
  return entry != nullptr ? entry->receiveMessage : nullptr;
}

void IpcReplaceMessages(IpcEntry& entry, StrMsg* send, StrMsg* receive) {
  // Deletes an old message unless the new pair takes it over in either role. With A in both roles
  // and (A, B) as the new pair, A survives; with (B, B) it is deleted just once, because a shared
  // message is retired only as the sendMessage.
  const auto retire = [&](StrMsg* message) {
    if (message != send && message != receive) StrMsgDelete(message);
  };
  if (entry.receiveMessage != entry.sendMessage) retire(entry.receiveMessage);
  retire(entry.sendMessage);
  entry.sendMessage = send;
  entry.receiveMessage = receive;
}

int IpcSetStrMsg(int handle, StrMsg* send, StrMsg* receive) {
  IpcEntry* entry = IpcGetEntryToSend(handle);
  // Both directions have to be idle, as replacing the messages may delete one that a pending
  // transfer still uses.
  if (entry == nullptr || IpcGetEntryToReceive(handle) == nullptr) return -1;
  if (send == nullptr) send = &StrMsgGetGlobal();
  if (receive == nullptr) receive = &StrMsgGetGlobal();

  // The peeked packet has to reach the new message before the old ones are deleted. When the copy
  // fails, the entry keeps its old messages.
  if ((entry->flags & kIpcPeeked) != 0 && IpcCopyPeekedPacket(*entry, *receive) < 0) return -1;
  IpcReplaceMessages(*entry, send, receive);
  return 0;
}

int IpcSetAsyncDynBuf(int handle) {
  StrMsgPtr send = StrMsgNew();
  StrMsgPtr receive = StrMsgNew();
  if (!send || !receive || IpcSetStrMsg(handle, send.get(), receive.get()) < 0) return -1;
  // The entry has the two messages only once IpcSetStrMsg has succeeded, so ownership is given up
  // here. On the failure path above, the pointers still delete them.
  std::ignore = send.release();
  std::ignore = receive.release();
  return 0;
}

int IpcGetReadSocket(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  // Also -1 for a good handle whose socket IpcJustCloseSocket has closed, so the result alone does
  // not prove the handle bad.
  return entry != nullptr ? entry->readSocket : -1;
}

int IpcGetWriteSocket(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry != nullptr ? entry->writeSocket : -1;
}

const char* IpcGetConnectionIP(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  // Points into the entry, so it must not be used after the handle is released or reconnected.
  return entry != nullptr ? entry->connectionIP.c_str() : nullptr;
}

}  // namespace zr4
