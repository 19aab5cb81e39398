/*
 * Moves bytes between a handle's descriptors and memory, and repeats short or interrupted
 * transfers until they are whole, fail or run out of time. The two packet loops build a Patience
 * for the call and then alternate between one transfer and, when that fails, Recover, which
 * decides whether to repeat, wait or give up. Reads may take in more than was asked; the surplus
 * stays in the entry's readAhead and is handed out before the descriptor is touched again. True
 * sockets take a non-blocking flag per call, while other descriptors are polled before a timed
 * transfer.
 */
#include "lib/ipc/byte_stream.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/clock.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/signals.h"
#include "lib/ipc/socket_options.h"
#include "lib/ipc/throttle.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

using std::chrono::seconds;

int SocketFlags(IpcMayBlock may_block) { return may_block == IpcMayBlock::kYes ? 0 : MSG_DONTWAIT; }

msghdr MessageOf(std::span<iovec> pieces) {
  return {.msg_iov = pieces.data(), .msg_iovlen = pieces.size()};
}

/// Fills the room, and then the entry's storage for reading ahead.
ssize_t Read(IpcEntry& entry, int descriptor, std::span<char> room, IpcMayBlock may_block) {
  std::array<iovec, 2> pieces = {{
      {room.data(), room.size()},
      {entry.readAhead.storage.data(), entry.readAhead.storage.size()},
  }};
  if (!entry.trueSockets) return readv(descriptor, pieces.data(), pieces.size());
  msghdr message = MessageOf(pieces);
  return recvmsg(descriptor, &message, SocketFlags(may_block));
}

ssize_t Write(const IpcEntry& entry, int descriptor, IpcOutgoing rest, IpcMayBlock may_block) {
  // A pipe that is ready promises no more room than this.
  const bool limited = !entry.trueSockets && may_block == IpcMayBlock::kNo;
  // With PIPE_BUF at 4096 and 10 header bytes left, at most 4086 data bytes go along, so that the
  // whole piece fits and a blocking pipe does not stall past the time-out.
  const std::size_t most = limited ? PIPE_BUF - rest.header.size() : rest.data.size();
  std::array<iovec, 2> pieces = {{
      {const_cast<char*>(rest.header.data()), rest.header.size()},
      {const_cast<char*>(rest.data.data()), std::min(rest.data.size(), most)},
  }};

  if (!entry.trueSockets) {
    // writev takes no flag against SIGPIPE as sendmsg does, so the shield has to live until the
    // call has returned.
    const IpcSigPipeShield shield;
    return writev(descriptor, pieces.data(), pieces.size());
  }
  const msghdr message = MessageOf(pieces);
  return sendmsg(descriptor, &message, SocketFlags(may_block) | MSG_NOSIGNAL);
}

/// The time that a read or write loop has, and its waits for the peer.
class Patience {
 public:
  Patience(int descriptor, short events, seconds timeout, Where loop = {})
      : watched_{descriptor, events, 0}, timeout_(timeout), loop_(loop) {
    Renew();
  }

  bool limited() const { return timeout_ > kIpcNoTimeout; }
  IpcMayBlock may_block() const { return limited() ? IpcMayBlock::kNo : IpcMayBlock::kYes; }

  void SitOutSignals() { sits_out_signals_ = true; }

  void Renew() {
    if (limited()) start_ = ClockSteadyTime();
  }

  /// After a call that failed with errno: 0 when it is worth repeating, else -1 with the mark.
  int Recover() {
    if (IpcShouldRestart()) {
      errno = 0;
      return 0;
    }
    // The non-blocking call found the descriptor not ready. Once the wait succeeds, its 0 sends
    // the loop round again.
    if (errno == EAGAIN) return AwaitPeer();
    if (errno == EPIPE && !reading()) {
      return ErhFail(err::kIpcPeerGone, errno, ErhLevel::kCritical, loop_);
    }
    return errno == EINTR ? Fail(err::kIpcInterrupted, 0) : Fail(TransferError(), errno);
  }

  int AwaitPeer() {
    // Elapsed time is cut to whole seconds: with a time-out of 5 and 2.9 seconds gone, 3 are left.
    // When nothing is left the poll is skipped and the call fails with ETIMEDOUT.
    const seconds left =
        limited() ? timeout_ - duration_cast<seconds>(ClockSteadyTime() - start_) : seconds{0};
    DbgTrace(dbg::kIpcDetail, "[%s] %s, waiting for %li sec ...", loop_.function,
             reading() ? "no data" : "can't send data", left.count());
    const int ready = left.count() > 0 ? Poll(left) : 0;
    if (ready < 0) return Fail(err::kIpcWait, errno);
    return ready == 0 ? Fail(TransferError(), ETIMEDOUT) : 0;
  }

 private:
  int Poll(seconds left) {
    const std::span watched(&watched_, 1);
    // IpcSelectM goes on after a signal where the process asks for restarts; an interrupted
    // ClockPoll comes back as a failure and ends the call with kIpcWait.
    return sits_out_signals_ ? IpcSelectM(watched, left, loop_) : ClockPoll(watched, left);
  }
  bool reading() const { return watched_.events == POLLIN; }
  ErrorCode TransferError() const { return reading() ? err::kIpcRead : err::kIpcWrite; }
  int Fail(ErrorCode code, int cause) const {
    return ErhFail(code, cause, ErhLevel::kMajor, loop_);
  }

  pollfd watched_;
  seconds timeout_;
  Where loop_;
  std::chrono::microseconds start_{};
  bool sits_out_signals_ = false;
};

}  // namespace

ssize_t IpcReadSome(IpcEntry& entry, int descriptor, std::span<char> room, IpcMayBlock may_block) {
  auto& [storage, unread] = entry.readAhead;
  if (unread.empty()) {
    const ssize_t count = Read(entry, descriptor, room, may_block);
    // A peer that writes a header on its own may hold the payload back until that is acknowledged.
    if (entry.trueSockets && count == kIpcHeaderSize) IpcSocketAcknowledge(descriptor);
    // The comparison is signed, so -1 and 0 leave here as well.
    if (count <= std::ssize(room)) return count;
    // Only the surplus is kept: with room for 100 and 130 bytes read, the first 30 of the storage
    // become unread and 100 is returned.
    unread = std::span(storage).first(count - room.size());
    return std::ssize(room);
  }
  // May give less than the room even if more waits in the descriptor; a whole read comes back for
  // the rest.
  const std::size_t count = std::min(room.size(), unread.size());
  std::memcpy(room.data(), unread.data(), count);
  std::memset(unread.data(), 0, count);  // The packet may have been a key.
  unread = unread.subspan(count);
  return static_cast<ssize_t>(count);
}

ssize_t IpcWriteSome(int handle, const IpcEntry& entry, int descriptor, IpcOutgoing& rest,
                     IpcMayBlock may_block) {
  IpcSocketFlush(handle, true);
  const ssize_t count = Write(entry, descriptor, rest, may_block);
  if (count <= 0) return count;

  // The header goes first, so a count of 20 with 16 header bytes left takes off the whole header
  // and 4 bytes of data. A write that failed has returned above and leaves `rest` as it was, ready
  // for a repeat.
  const std::size_t of_header = std::min<std::size_t>(count, rest.header.size());
  rest = {rest.header.subspan(of_header), rest.data.subspan(count - of_header)};
  IpcDecreaseLoad(handle, count);
  return count;
}

int ipcI_receivePacket(int handle, int descriptor, std::span<char> buffer, seconds timeout,
                       IpcReadMode mode) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;

  Patience patience(descriptor, POLLIN, timeout);
  // Partial reads serve the orderly close. Cut short, that would answer the peer's next message
  // with a reset, which throws away whatever we have written and the peer has yet to take.
  if (mode == IpcReadMode::kPartial) patience.SitOutSignals();
  // readv cannot be told per call to return at once, so anything but a true socket has to be found
  // ready first. Sockets try first and wait only after EAGAIN.
  const bool wait_first = patience.limited() && !entry->trueSockets;
  for (std::span<char> missing = buffer; !missing.empty();) {
    // Bytes read ahead have already left the descriptor, so a poll here could wait in vain for
    // what is in memory.
    if (wait_first && entry->readAhead.unread.empty() && patience.AwaitPeer() < 0) return -1;
    const ssize_t count = IpcReadSome(*entry, descriptor, missing, patience.may_block());
    if (count < 0) {
      if (patience.Recover() < 0) return -1;
      continue;
    }
    entry->peerClosed = count == 0;
    // An end of stream in the middle of a whole read gives 0 too; the bytes already put into the
    // buffer are then not reported.
    if (count == 0 || mode == IpcReadMode::kPartial) return static_cast<int>(count);
    missing = missing.subspan(count);
  }
  return static_cast<int>(buffer.size());
}

int ipcI_sendPacket(int handle, int descriptor, IpcOutgoing packet, seconds timeout) {
  const IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;

  Patience patience(descriptor, POLLOUT, timeout);
  const bool wait_first = patience.limited() && !entry->trueSockets;
  for (IpcOutgoing rest = packet; !rest.empty();) {
    if (wait_first && patience.AwaitPeer() < 0) return -1;
    // Noted before the write, since IpcWriteSome shortens `rest`. The clock restarts on the write
    // that finishes the header: with a time-out of 10, a header that took 7 seconds still leaves
    // the data its full 10.
    const bool in_header = !rest.header.empty();
    const ssize_t count = IpcWriteSome(handle, *entry, descriptor, rest, patience.may_block());
    if (count < 0 && patience.Recover() < 0) return -1;
    if (in_header && rest.header.empty()) patience.Renew();
  }
  return static_cast<int>(packet.data.size());
}

}  // namespace zr4
