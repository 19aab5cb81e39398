#include "lib/ipc/string_messages.h"

#include <utility>

#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/byte_stream.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/packet_format.h"
#include "lib/ipc/packets.h"

namespace zr4 {

int IpcSendStrMsg(int handle) { return IpcSendData(handle, kIpcOwnMessage); }

int IpcSendStrMsgL(int handle, const StrMsg& message) {
  return IpcSendData(handle, StrMsgBytesL(message));
}

bool IpcHoldStrMsg(int handle) {
  IpcEntry* entry = IpcGetEntryToSend(handle);
  return entry != nullptr && IpcHoldPacket(*entry, StrMsgBytesL(*entry->sendMessage));
}

bool IpcHoldData(int handle, std::span<const char> payload) {
  IpcEntry* entry = IpcGetEntryToSend(handle);
  return entry != nullptr && IpcHoldPacket(*entry, payload);
}

int IpcSendHeld(int handle) {
  IpcEntry* entry = IpcGetEntryToSend(handle);
  if (entry == nullptr) return -1;
  return ipcI_sendPacket(handle, entry->WriteDescriptor(), {.data = entry->TakeHeld()},
                         kIpcNoTimeout);
}

int IpcSendStrMsgAsync(int handle) { return IpcSendAsync(handle, kIpcOwnMessage); }

int IpcSendStrMsgAsyncL(int handle, const StrMsg& message) {
  return IpcSendAsync(handle, StrMsgBytesL(message));
}

int IpcReceiveStrMsgL(int handle, StrMsg& message) {
  return IpcReceiveStrMsgExL(handle, message, kIpcNoTimeout);
}

int IpcReceiveStrMsgExL(int handle, StrMsg& message, std::chrono::seconds timeout) {
  IpcEntry* entry = IpcGetEntryToReceive(handle);
  if (entry == nullptr) return -1;
  if ((entry->flags & kIpcPeeked) != 0 && IpcCopyPeekedPacket(*entry, message) < 0) return -1;

  StrMsg* own = std::exchange(entry->receiveMessage, &message);
  const int length = ipc_receiveDataEx(handle, kIpcOwnMessage, timeout);
  entry->receiveMessage = own;
  return length;
}

}  // namespace zr4
