// A pair of pipes between a process and its forked child: open it, fork, and prepare each side.
// The handle then has the same number in both. The pipes do not survive an exec.
#pragma once

#include "lib/cmn/base/where.h"
#include "lib/ipc/handles.h"

namespace zr4 {

/// Gives the new handle.
int IpcOpenPipes();

int IpcPrepareParentPipesAfterFork(int handle);
int IpcPrepareChildPipesAfterFork(int handle);

/// Whether the other process has closed its ends, even if some of what it wrote is still unread.
bool IpcPipesHungUp(int handle);
/// The descriptor from which this process reads, or -1.
int IpcPipesReadEnd(int handle);

/// Closes the ends that are still open and releases the handle. Leaves a segment alone.
int IpcClosePipes(int handle);

/// While it is on, a send may be stepped without a wait before it, and must be asynchronous. A
/// failure is marked in the caller's name: that of the routine that puts the pipe into asynchronous
/// use or takes it out.
int IpcSetPipeNonBlocking(int handle, bool on, Where caller = {});

}  // namespace zr4
