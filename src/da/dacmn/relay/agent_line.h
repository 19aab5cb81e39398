// A relay's connection to the media agent, where it plays the disk agent.
#pragma once

#include "da/dacmn/shm_layout.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {

/// A buffer as the transport takes it.
inline std::span<char> AsChars(std::span<std::byte> buffer) {
  return {reinterpret_cast<char*>(buffer.data()), buffer.size()};
}

class AgentLine {
 public:
  /// Connects, and reads the geometry, which may have up to `most_buffers`; or ends the relay.
  DaShmLayout Open(int most_buffers);
  void Close();

  bool IsOpen() const { return MAHandle != kIpcNoHandle; }
  /// Open, and with no send pending.
  bool IsIdle() const;
  bool IsOnThisHost() const { return on_this_host_; }
  /// Whether the buffers' contents travel on the line: to another host, or when the variable of
  /// that name asks for it, which is traced with the text.
  bool CarriesContents(const char* variable, const char* forced_trace) const;

  /// Posts a receive, if the line is open and none is pending.
  void Listen(IpcStore store = kIpcOwnMessage) const;

  /// These start a send on an idle line, and write what it takes now. False when the line has
  /// broken, as the handle's event says; the loop will not hear of that.
  bool Send(IpcPayload payload) const;
  template <typename... Fields>
  bool Post(MessageCode code, Fields... fields) const {
    StrMsgMakeL(*IpcGetStrMsg(MAHandle), code, fields...);
    return Send(kIpcOwnMessage);
  }
  /// The same for a message that another send follows at once, and may take along.
  template <typename... Fields>
  bool PostWithNext(MessageCode code, Fields... fields) const {
    StrMsgMakeL(*IpcGetStrMsg(MAHandle), code, fields...);
    return IpcHoldStrMsg(MAHandle) || Send(kIpcOwnMessage);
  }

  /// Waits for the pending send. False when the line is closed, breaks, or stays blocked too long.
  bool Flush() const;
  /// Sends on an idle line, and waits for the end.
  bool Forward(const StrMsg& message) const;

  int MAHandle = kIpcNoHandle;  ///< A reconnection replaces it.

 private:
  bool on_this_host_ = false;
};

}  // namespace zr4
