/*
 * Gives a clock that reads the real one plus `skipped`, the time that pauses and hurried polls did
 * not really take. Wall and steady time share it, so they jump together. A pause of 1 s sleeps 1
 * ms and skips 999.
 */
#include "support/fake_clock.h"

#include <cstdlib>
#include <thread>
#include <utility>

#include "lib/cmn/os/clock.h"

namespace zr4 {
namespace {

using std::chrono::microseconds;

constexpr int kPauseSpeedup = 1000;

microseconds skipped{0};
microseconds paused{0};
int hurry = 1;

template <typename Clock>
microseconds Read() {
  return std::chrono::duration_cast<microseconds>(Clock::now().time_since_epoch()) + skipped;
}

int WaitSpeedup() {
  const char* setting = std::getenv("FAKE_CLOCK_HURRY");
  return setting != nullptr ? std::atoi(setting) : hurry;
}

}  // namespace

microseconds test::TimePaused() { return paused; }
void test::ForgetPauses() { paused = microseconds{0}; }
int test::HurryWaits(int factor) { return std::exchange(hurry, factor); }

microseconds ClockWallTime() { return Read<std::chrono::system_clock>(); }
microseconds ClockSteadyTime() { return Read<std::chrono::steady_clock>(); }

int ClockPause(microseconds duration) {
  std::this_thread::sleep_for(duration / kPauseSpeedup);
  skipped += duration - duration / kPauseSpeedup;
  paused += duration;
  return 0;
}

int ClockPoll(std::span<pollfd> descriptors, std::chrono::milliseconds timeout) {
  if (timeout.count() < 0) return poll(descriptors.data(), descriptors.size(), -1);
  const auto real = timeout / WaitSpeedup();
  const auto start = ClockSteadyTime();
  const int ready = poll(descriptors.data(), descriptors.size(), static_cast<int>(real.count()));
  if (ready == 0) skipped += timeout - real;
  // An interrupted poll skips in proportion to what it really waited: 10 ms at a factor of 5 add
  // 40, so 50 seem to pass. A poll that finds something ready skips nothing.
  if (ready < 0) skipped += (ClockSteadyTime() - start) * (WaitSpeedup() - 1);
  return ready;
}

}  // namespace zr4
