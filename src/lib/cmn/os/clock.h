// Every reading of the time, every pause and every timed wait on descriptors goes through these
// calls. Tests link their own version, in which ten minutes pass in a moment.
#pragma once

#include <poll.h>

#include <chrono>
#include <ctime>
#include <span>

namespace zr4 {

/// The time since the epoch: for time stamps.
std::chrono::microseconds ClockWallTime();

/// A time that never jumps: for deadlines and rates.
std::chrono::microseconds ClockSteadyTime();

/// Sleeps for the whole duration, whatever signals arrive. 0 or -1.
int ClockPause(std::chrono::microseconds duration);

inline constexpr std::chrono::milliseconds kWaitForever{-1};

/// poll(2); a negative time-out waits without limit.
int ClockPoll(std::span<pollfd> descriptors, std::chrono::milliseconds timeout);

/// Whole seconds since the epoch.
inline std::time_t ClockNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(ClockWallTime()).count();
}

}  // namespace zr4
