// The script runner's child process: its start, and watching for its end.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <span>

#include "lib/cmn/base/scoped.h"

namespace zr4 {

/// With the errno behind a blank, the last output of a child that could not execute its program.
inline constexpr char kExecFailedCookie[] = "Cookie_error";

struct ScriptCommand {
  const char* path;
  std::span<const char* const> arguments;
  const char* user;  ///< Null keeps the caller's.
};

/// One of the runner's results, and the return value that goes with it.
struct ScriptOutcome {
  int result = 0;
  int returnValue = 0;
};

/// Replaces this process by the program; returns, with errno set, only when that fails.
void ExecuteScript(const ScriptCommand& command);

/// Takes SIGCHLD over for the length of one script call. The signal stays blocked except while a
/// wait of this file sleeps, so its handler never interrupts the trace or the console hook.
class ChildWatch {
 public:
  /// An unwanted status is left to the system, which then reaps the child.
  explicit ChildWatch(bool status_wanted);
  ChildWatch(const ChildWatch&) = delete;
  ~ChildWatch();

 private:
  sigset_t previous_mask_ = {};
  std::optional<ScopedSignal> action_;
};

/// Forks the child, which reads `input` (unless -1) and writes to `output`. Neither may be a
/// standard descriptor. The child's id, or -1 with errno set.
pid_t StartChild(const ScriptCommand& command, int input, int output);

/// The steady time at which a wait gives up. The process's own alarm belongs to our host.
using ScriptAlarm = std::chrono::microseconds;

/// The alarm for a time-out in seconds; one below 1 never goes off.
ScriptAlarm SetAlarm(int timeout);

enum class PipeEvent { kReady, kChildEnded, kTimedOut, kFailed };

/// Waits until one of the pipes is ready, or the child has ended and none of them is. The ready
/// ones are told by their revents; a negative descriptor is left out.
PipeEvent WaitForPipes(std::span<pollfd> pipes, ScriptAlarm alarm);

/// The child's end within the time-out.
ScriptOutcome WaitForSigChld(int timeout);
/// The child's end, however long it takes.
ScriptOutcome WaitForPid(pid_t child);

}  // namespace zr4
