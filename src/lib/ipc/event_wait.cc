/*
 * Waits until handles or descriptors are ready and records what happened as an event. The waits on
 * handles gather what to watch in an IpcWatchSet, wait once and then choose one handle to serve,
 * while IpcSelectM is the bare wait for callers with descriptors of their own. Underneath that,
 * PollThroughSignals repeats an interrupted poll against a fixed deadline. A wait that succeeds
 * but can name no ready handle is treated as an error.
 */
#include "lib/ipc/event_wait.h"

#include <algorithm>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/clock.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/listener.h"
#include "lib/ipc/locality.h"
#include "lib/ipc/signals.h"
#include "lib/ipc/trace_levels.h"
#include "lib/ipc/watch_set.h"

namespace zr4 {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

int Poll(std::span<pollfd> descriptors, milliseconds timeout) {
  // poll would pass a negative descriptor over, and might then wait for ever on nothing.
  const auto is_closed = [](const pollfd& one) {
    // poll marks a descriptor that is not open with POLLNVAL. The same test runs before the call,
    // so a POLLNVAL left in revents from earlier use gives EBADF without a wait.
    return one.fd < 0 || (one.revents & POLLNVAL) != 0;
  };
  if (std::ranges::none_of(descriptors, is_closed)) {
    const int ready = ClockPoll(descriptors, timeout);
    // poll counts such descriptors among the ready ones, so a positive result is checked again
    // before it is passed on.
    if (ready <= 0 || std::ranges::none_of(descriptors, is_closed)) return ready;
  }
  errno = EBADF;
  return -1;
}

/// Each restart gets only the time that is left: a host with a ticking timer would otherwise wait
/// for a silent peer for ever.
int PollThroughSignals(std::span<pollfd> descriptors, seconds timeout) {
  const bool limited = timeout >= kIpcDontWait;
  const auto deadline = ClockSteadyTime() + timeout;
  int ready = Poll(descriptors, limited ? timeout : kWaitForever);
  while (ready < 0 && IpcShouldRestart()) {
    // Rounded up, so that 0.4 ms left becomes 1 ms and the wait does not end early. Past the
    // deadline the difference is negative, which poll would take as no limit; raised to zero, it
    // gives one last look without waiting.
    const auto left = std::chrono::ceil<milliseconds>(deadline - ClockSteadyTime());
    ready = Poll(descriptors, limited ? std::max(left, milliseconds::zero()) : kWaitForever);
  }
  return ready;
}

int Serve(IpcInstance& instance, int handle, IpcEvent event) {
  // Set for write events too, so IpcGetLastIncomingHandle may name a handle that was merely ready
  // for writing.
  instance.lastIncomingHandle = handle;
  IpcSetEvent(handle, event);
  return handle;
}

int FailUnaccounted(Where wait = {}) {
  IpcSetEvent(kIpcNoHandle, IPC_ERROR_EVENT);
  return ErhFail(err::kIpcUnexpected, 0, ErhLevel::kCritical, wait);
}

int AcceptAndIntroduce(const IpcInstance& instance) {
  const int handle = IpcAcceptAsyncCallBack();
  // What follows serves the trace alone; the accepted handle goes back unchanged either way.
  if (handle < 0 || !DbgWants(dbg::kDetail)) return handle;

  HostName peer;
  IpcGetPeer(handle, peer);
  const auto low_bits = [](const void* address) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address));
  };
  const IpcEntry* entry = instance.IpcHandleTable[handle].get();
  DbgTrace(dbg::kDetail, "The new socket is %d on handle %d address %x, Table %x, host=\"%s\"\n",
           entry->readSocket, handle, low_bits(entry), low_bits(&instance.IpcHandleTable), peer);
  return handle;
}

}  // namespace

int IpcSelectM(std::span<pollfd> descriptors, seconds timeout, Where caller) {
  DbgTraceAt(caller, dbg::kIpcSelect, "%s: select", caller.function);
  const int ready = PollThroughSignals(descriptors, timeout);
  DbgTraceAt(caller, dbg::kIpcSelect, "%s: select returned %d", caller.function, ready);
  return ready;
}

int IpcWaitForIpcEvent(seconds timeout) {
  IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;
  const int mark = instance->highWaterMark;

  IpcWatchSet watched(*instance);
  for (int handle = 0; handle < mark; ++handle) {
    const IpcEntry* entry = instance->IpcHandleTable[handle].get();
    if (entry == nullptr || (entry->flags & kIpcUnwatched) != 0) continue;
    // Ends the search before any poll, so the lowest peeked handle goes first, whatever the turn.
    // The check above comes earlier and passes over an unwatched handle even when it has a peeked
    // packet.
    if ((entry->flags & kIpcPeeked) != 0) return Serve(*instance, handle, IPC_READ_EVENT);
    watched.WatchForReading(handle);
  }
  watched.WatchListener();
  if (!watched.Wait(timeout)) return -1;
  if (watched.HasNewConnection()) return AcceptAndIntroduce(*instance);

  // Starting at the next in turn keeps a busy low handle from starving the others: with a mark of
  // 4 and a start of 3 the order is 3, 0, 1, 2. With a mark of 0 the loop does not run, so the
  // remainder by zero is not reached.
  const int first = instance->NextInTurn();
  for (int turn = 0; turn < mark; ++turn) {
    const int handle = (first + turn) % mark;
    if (watched.IsReadable(handle)) return Serve(*instance, handle, IPC_READ_EVENT);
  }
  return FailUnaccounted();
}

bool IpcHasReadAhead(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry != nullptr && !entry->readAhead.unread.empty();
}

int IpcWaitForIpcEventOnHandle(int handle, seconds timeout) {
  return IpcWaitForIpcEventOnHandleEx(handle, timeout, kIpcReadable);
}

int IpcWaitForIpcEventOnHandleEx(int handle, seconds timeout, IpcWaitMode mode) {
  if (IpcGetEntry(handle) == nullptr) return -1;
  IpcInstance& instance = *IpcMyInstance();

  IpcWatchSet watched(instance);
  if ((mode & kIpcReadable) != 0) watched.WatchForReading(handle);
  if ((mode & kIpcWritable) != 0) watched.WatchForWriting(handle);
  if (!watched.Wait(timeout)) return -1;

  if (!watched.IsReadable(handle) && !watched.IsWritable(handle)) return FailUnaccounted();
  // Reading wins when both are ready. A caller that waits for either learns from the last event
  // which it was.
  Serve(instance, handle, watched.IsReadable(handle) ? IPC_READ_EVENT : IPC_WRITE_EVENT);
  return 0;
}

}  // namespace zr4
