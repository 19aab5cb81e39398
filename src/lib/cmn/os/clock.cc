/*
 * Wraps the standard clocks, nanosleep and poll in chrono types. The calls share no state.
 */
#include "lib/cmn/os/clock.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zr4 {

using std::chrono::duration_cast;
using std::chrono::microseconds;

microseconds ClockWallTime() {
  return duration_cast<microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

microseconds ClockSteadyTime() {
  return duration_cast<microseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

int ClockPause(microseconds duration) {
  const auto seconds = duration_cast<std::chrono::seconds>(duration);
  timespec left = {seconds.count(), std::chrono::nanoseconds(duration - seconds).count()};
  // After a signal, `left` holds the time not yet slept, so the next turn sleeps only that rest.
  while (nanosleep(&left, &left) != 0) {
    if (errno != EINTR) return -1;
  }
  return 0;
}

int ClockPoll(std::span<pollfd> descriptors, std::chrono::milliseconds timeout) {
  // Every negative becomes -1, and a longer wait is capped at INT_MAX milliseconds, since the cast
  // could turn it negative.
  const long limit = std::clamp<long>(timeout.count(), -1, INT_MAX);
  return poll(descriptors.data(), descriptors.size(), static_cast<int>(limit));
}

}  // namespace zr4
