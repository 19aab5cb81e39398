// The event loop of both relays, towards a media agent or a file.
#pragma once

#include <chrono>

#include "da/dacmn/relay/library_line.h"
#include "lib/ipc/event_wait.h"

namespace zr4 {

/// A handler only notes what has become due. SendWhatIsDue runs before every wait and looks at the
/// state alone, so it does not matter who saw a send complete: the loop, or a report hook.
class RelayLoop {
 public:
  RelayLoop(const RelayLoop&) = delete;

  /// Ends the process in the end. Returns only after an event on a handle that is not ours.
  void Run(std::chrono::seconds patience = kIpcWaitForever);

 protected:
  explicit RelayLoop(bool& async_switch) : library_(async_switch) {}
  ~RelayLoop() = default;

  virtual void SendWhatIsDue() = 0;
  /// Any message but MSG_ABORT, parsed up to its first field.
  virtual void OnLibraryMessage(int code, StrMsg& message) = 0;
  /// These two end the relay.
  virtual void OnLibraryClosed();
  virtual void OnLibraryError();
  /// False ends the loop.
  virtual bool OnConnectionEvent(int /*handle*/, IpcEvent /*event*/) { return true; }
  /// Nothing has moved for as long as Run's patience lasts.
  virtual void OnSilence() {}

  /// The next field, which must name one of the layout's buffers, or the relay ends.
  int NextBufferId(StrMsg& message) const;

  LibraryLine library_;
  DaShmLayout layout_;

 private:
  void OnLibraryEvent(IpcEvent event);
};

}  // namespace zr4
