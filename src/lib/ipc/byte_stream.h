// The bytes below the packets: single reads and writes, and the loops that repeat them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <span>

#include "lib/ipc/instance.h"

namespace zr4 {

/// kNo holds for a blocking descriptor other than a socket only right after a wait found it ready.
enum class IpcMayBlock : bool { kNo, kYes };

/// One readv(2), or none when bytes were read ahead.
ssize_t IpcReadSome(IpcEntry& entry, int descriptor, std::span<char> room, IpcMayBlock may_block);

/// One writev(2) that raises no SIGPIPE. Takes what was written off `rest`, and pauses for it as
/// the network load demands.
ssize_t IpcWriteSome(int handle, const IpcEntry& entry, int descriptor, IpcOutgoing& rest,
                     IpcMayBlock may_block);

enum class IpcReadMode { kWhole, kPartial };

/// Fills the buffer, or in partial mode reads once. The count, 0 when the peer closes first, or -1.
/// A time-out above zero limits the whole call. A signal during a timed wait fails a whole read in
/// any process, and a partial one only in a process that does not ask for restarts.
int ipcI_receivePacket(int handle, int descriptor, std::span<char> buffer,
                       std::chrono::seconds timeout, IpcReadMode mode);

/// Writes everything; the length of `packet.data`, or -1. Header and data leave together where they
/// can, but each has the whole time-out.
int ipcI_sendPacket(int handle, int descriptor, IpcOutgoing packet, std::chrono::seconds timeout);

}  // namespace zr4
