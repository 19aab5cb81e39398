// System V shared memory. A handle carries at most one segment, alone or beside its connection.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "lib/ipc/handles.h"

namespace zr4 {

/// Creates and attaches a segment that only this user can reach, under the next free key.
int IpcAllocShmem(int handle, char*& address, std::size_t size);

/// Attaches a peer's segment of at least `size` bytes, and waits up to 100 seconds for it to exist.
int IpcAttachShmem(int handle, key_t key, char*& address, std::size_t size);

/// Attaches a segment that the process `provider` has just named: it must be one that the provider
/// created under our user, or one that the provider has attached at this moment. Where the system
/// hides the provider's map list from us, it must be one that the provider was the last to attach
/// or detach. There is no wait, since the provider names a segment that it holds. Traces and marks
/// go in the name of IpcAttachShmem, the attach of a peer's segment.
int IpcAttachShmemOf(int handle, key_t key, char*& address, std::size_t size, pid_t provider);

int IpcDetachShmem(int handle);
/// Detaches and removes a segment that this handle created.
int IpcFreeShmem(int handle);

/// Gives up the key of a segment that this handle created, provided that another process has
/// attached it. The segment then goes with its last user, however that ends. 1 when done, 0 while
/// nobody else has it attached, or -1. Marks go in the name of IpcFreeShmem, the removal.
int IpcUnlistShmem(int handle);

key_t IpcGetShmemKey(int handle);

/// Detaches every System V segment of this process that no handle carries: in a forked child,
/// those that it has only inherited. Gives how many went.
int IpcDetachForeignShmem();

}  // namespace zr4
