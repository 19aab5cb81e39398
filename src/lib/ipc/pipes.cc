/*
 * Holds two one-way pipes in one handle and, after a fork, cuts each process down to the two ends
 * it needs. IpcOpenPipes comes first, then the fork, then the prepare call for each side. That
 * call records the descriptors in readInUse and writeInUse, on which the polling, the read end and
 * the non-blocking switch depend.
 */
#include "lib/ipc/pipes.h"

#include <fcntl.h>
#include <unistd.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/clock.h"
#include "lib/ipc/instance.h"

namespace zr4 {
namespace {

int OpenPipe(IpcPipes::Ends& ends, ErrorCode failure, Where caller = {}) {
  int descriptors[2];
  if (pipe2(descriptors, O_CLOEXEC) != 0) {
    return ErhFail(failure, errno, ErhLevel::kCritical, caller);
  }
  ends = {Descriptor(descriptors[0]), Descriptor(descriptors[1])};
  return 0;
}

IpcPipes* GetPipes(int handle, Where caller = {}) {
  IpcEntry* entry = IpcGetEntry(handle, caller);
  if (entry == nullptr) return nullptr;
  if (entry->type == IPC_PIPE) return &entry->pipes;
  ErhFail(err::kIpcNotPipes, 0, ErhLevel::kCritical, caller);
  return nullptr;
}

int KeepSide(int handle, IpcPipes::State side, Where caller = {}) {
  IpcPipes* pipes = GetPipes(handle, caller);
  if (pipes == nullptr) return -1;

  const bool parent = side == IpcPipes::State::kParent;
  IpcPipes::Ends& inward = parent ? pipes->toParent : pipes->toChild;
  IpcPipes::Ends& outward = parent ? pipes->toChild : pipes->toParent;
  // A pipe reports its end only when the last write end is closed. A process that kept its own
  // copy of the inward write end would never see the other one go.
  inward.write.Close();
  outward.read.Close();
  pipes->readInUse = inward.read.get();
  pipes->writeInUse = outward.write.get();
  pipes->state = side;
  return 0;
}

}  // namespace

int IpcOpenPipes() {
  const int handle = IpcFindEmptyIpcHandle();
  if (handle < 0) return -1;

  IpcEntry& entry = *IpcGetEntry(handle);
  // The type is set only when both pipes are open, as GetPipes goes by it. If the second fails,
  // releasing the handle closes the first.
  if (OpenPipe(entry.pipes.toParent, err::kIpcFirstPipe) < 0 ||
      OpenPipe(entry.pipes.toChild, err::kIpcSecondPipe) < 0) {
    IpcReleaseIpcHandle(handle);
    return -1;
  }
  entry.type = IPC_PIPE;
  return handle;
}

int IpcPrepareParentPipesAfterFork(int handle) {
  return KeepSide(handle, IpcPipes::State::kParent);
}

int IpcPrepareChildPipesAfterFork(int handle) { return KeepSide(handle, IpcPipes::State::kChild); }

int IpcSetPipeNonBlocking(int handle, bool on, Where caller) {
  const IpcPipes* pipes = GetPipes(handle, caller);
  if (pipes == nullptr) return -1;
  // F_SETFL replaces the status flags as a whole, so 0 returns the write end to blocking. The read
  // end is not touched.
  if (fcntl(pipes->writeInUse, F_SETFL, on ? O_NONBLOCK : 0) == 0) return 0;
  return ErhFail(err::kIpcWrite, errno, ErhLevel::kCritical, caller);
}

bool IpcPipesHungUp(int handle) {
  const IpcPipes* pipes = GetPipes(handle);
  if (pipes == nullptr) return true;
  // No events are asked for, yet poll reports a hang-up or an error regardless. Unread data alone
  // therefore does not count.
  pollfd inward = {pipes->readInUse, 0, 0};
  return ClockPoll({&inward, 1}, std::chrono::milliseconds::zero()) > 0;
}

int IpcPipesReadEnd(int handle) {
  const IpcPipes* pipes = GetPipes(handle);
  return pipes != nullptr ? pipes->readInUse : -1;
}

// The entry owns the ends, so they close with it.
int IpcClosePipes(int handle) {
  return GetPipes(handle) != nullptr ? IpcReleaseIpcHandle(handle) : -1;
}

}  // namespace zr4
