#include "lib/ipc/watch_set.h"

#include "lib/cmn/diag/error.h"
#include "lib/ipc/event_wait.h"

namespace zr4 {

void IpcWatchSet::Add(int handle, int descriptor, short events) {
  descriptors_[count_] = {descriptor, events, 0};
  handles_[count_++] = handle;
}

void IpcWatchSet::WatchForReading(int handle) {
  const IpcEntry& entry = *instance_.IpcHandleTable[handle];
  if (!entry.CarriesPackets()) return;
  if (entry.readAhead.unread.empty()) {
    Add(handle, entry.ReadDescriptor(), POLLIN);
  } else {
    readable_.set(handle);
  }
}

void IpcWatchSet::WatchForWriting(int handle) {
  const IpcEntry& entry = *instance_.IpcHandleTable[handle];
  if (entry.CarriesPackets()) Add(handle, entry.WriteDescriptor(), POLLOUT);
}

void IpcWatchSet::WatchListener() {
  if (instance_.listenSocket) Add(kListener, instance_.listenSocket.get(), POLLIN);
}

bool IpcWatchSet::Wait(std::chrono::seconds timeout, Where caller) {
  // Bytes read ahead end the wait at once, but the other handles keep their turn.
  const bool read_ahead = readable_.any();
  if (read_ahead && count_ == 0) return true;

  const std::span watched(descriptors_.data(), count_);
  const int ready = IpcSelectM(watched, read_ahead ? kIpcDontWait : timeout, caller);
  if (ready < 0) {
    ErhFail(err::kIpcWait, errno, ErhLevel::kCritical, caller);
    instance_.lastEvent = IPC_ERROR_EVENT;
    return false;
  }
  if (ready == 0 && !read_ahead) {
    instance_.lastEvent = IPC_TIMEOUT_EVENT;
    return false;
  }

  for (std::size_t i = 0; i < count_; ++i) {
    if (watched[i].revents == 0) continue;
    (watched[i].events == POLLIN ? readable_ : writable_).set(handles_[i]);
  }
  return true;
}

}  // namespace zr4
