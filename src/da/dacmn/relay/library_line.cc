#include "da/dacmn/relay/library_line.h"

#include <utility>

#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/relay/relay_exit.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/shared_memory.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

constexpr std::chrono::seconds kAttachLimit{10};
constexpr std::chrono::microseconds kAttachPause{100};

}  // namespace

LibraryLine::LibraryLine(bool& async_switch) : async_(async_switch) {
  if (IpcSetAsyncDynBuf(pipe_) < 0) RelayFailOnLine();
}

void LibraryLine::ProvideSegment(DaShmLayout& layout, bool own) {
  const int provided = own ? IpcAllocShmem(pipe_, layout.base, layout.size)
                           : IpcAttachShmem(pipe_, layout.key, layout.base, layout.size);
  if (provided < 0) RelayFail(RelayStatus::kNotSetUp, msg::kNoSharedMemory, ErhErrnoToText());
  if (own) layout.key = IpcGetShmemKey(pipe_);
  owns_segment_ = own;
}

void LibraryLine::ReleaseSegment() {
  IpcFlushAsyncHandle(pipe_, kIpcWaitForever);
  SetAsync(false);
  abortState_ = Notice::kNone;
  if (std::exchange(owns_segment_, false)) {
    IpcFreeShmem(pipe_);
  } else {
    IpcDetachShmem(pipe_);
  }
  ErhClearErrorM();
}

void LibraryLine::Announce(const DaShmLayout& layout) {
  // A library that has gone shows at the next receive.
  if (MakeRelayListen(*IpcGetStrMsg(pipe_), layout) == 0) IpcSendStrMsg(pipe_);
  SetAsync(true);
  AwaitAttach();
}

// Were we to end before the library has attached, it would wait for the key to come back, and might
// then find another stream's segment under it. And once the key is given up, not even a relay that
// is killed leaves the segment behind.
void LibraryLine::AwaitAttach() {
  const auto deadline = ClockSteadyTime() + kAttachLimit;
  while (!GiveUpKey() && !IpcPipesHungUp(pipe_) && ClockSteadyTime() < deadline) {
    ClockPause(kAttachPause);
  }
}

bool LibraryLine::GiveUpKey() {
  if (owns_segment_ && IpcUnlistShmem(pipe_) == 1) owns_segment_ = false;
  return !owns_segment_;
}

void LibraryLine::Listen() const {
  if (IpcCanReceiveAsync(pipe_) == 1) IpcReceiveAsync(pipe_, kIpcOwnMessage);
}

bool LibraryLine::ServeNotices() {
  if (IsIdle() && abortState_ == Notice::kPending) {
    abortState_ = Notice::kPosted;
    Post(MSG_ABORT);
  }
  if (IsIdle() && stopState_ == Notice::kPending) {
    stopState_ = Notice::kPosted;
    Post(MSG_STOP);
  }
  if (IsIdle() && stopState_ == Notice::kPosted) BdaNetExit(RelayStatus::kStopped);
  return IsIdle() && abortState_ == Notice::kNone;
}

// The mode changes with the report switch, a step of the relay's routine, so a failure is marked in
// that routine's name.
void LibraryLine::SetAsync(bool on) {
  if (IpcSetPipeNonBlocking(pipe_, on, InNameOf(relayRoutine)) < 0) RelayFailOnLine();
  async_ = on;
}

bool LibraryLine::IsIdle() const { return IpcCanSendAsync(pipe_) == 1; }

bool LibraryLine::HoldId(int id) const {
  return StrMsgMakeL(*IpcGetStrMsg(pipe_), MSG_DATA, id) == 0 && IpcHoldStrMsg(pipe_);
}

void LibraryLine::PostId(int id) const { Post(MSG_DATA, id); }

template <typename... Fields>
void LibraryLine::Post(MessageCode code, Fields... fields) const {
  if (StrMsgMakeL(*IpcGetStrMsg(pipe_), code, fields...) < 0 || IpcSendStrMsgAsync(pipe_) < 0) {
    RelayFailOnLine();
  }
  // The library may be waiting for just this, so it does not wait for its turn in the loop.
  IpcSendAsyncCallBack(pipe_);
}

}  // namespace zr4
