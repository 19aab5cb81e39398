// Descriptors that a forked child must not keep. Both calls allocate nothing and are
// async-signal-safe, so a child of a threaded process may make them before it execs.
#pragma once

#include <span>

namespace zr4 {

/// Closes every descriptor above the standard three, but those in `kept`, which it sorts.
void CloseDescriptorsExcept(std::span<int> kept);

/// Has the next exec close every descriptor above the standard three, and leaves them open until
/// then, for what the child still writes or reads on its way to the exec.
void CloseDescriptorsAtExec();

}  // namespace zr4
