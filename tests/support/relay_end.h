// For tests that run streams of the library in their own process.
#pragma once

#include <sys/wait.h>

#include <cerrno>

#include "da/dacmn/dacmn_context.h"

namespace zr4::test {

/// Waits for the end of the latest stream's relay, if it had one. The library waits for none: the
/// system reaps them while SIGCHLD is ignored, so one that is still running when a test gives back
/// the action from before would be left unreaped.
inline void AwaitLatestRelay() {
  const pid_t relay = Dacmn().relayPid;
  if (relay <= 0) return;
  // Reaped here, or by the system: either way it has ended.
  while (waitpid(relay, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace zr4::test
