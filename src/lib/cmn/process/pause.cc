/*
 * Turns plain numbers and named steps into calls of the clock functions. ZR4_Yield asks PauseOf
 * for a length and gives up the processor when that is zero.
 */
#include "lib/cmn/process/pause.h"

#include <sched.h>

#include "lib/cmn/os/clock.h"

namespace zr4 {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::microseconds PauseOf(YieldStep step) {
  switch (step) {
    case YieldStep::kSecond:
      return 1s;
    case YieldStep::k100Milliseconds:
      return 100ms;
    case YieldStep::k10Milliseconds:
      return 10ms;
    case YieldStep::kMillisecond:
      return 1ms;
    case YieldStep::k100Microseconds:
      return 100us;
    default:
      // Zero stands for no pause, which covers kProcessor and any value without a name.
      return 0us;
  }
}

}  // namespace

int CmnSleep(int milliseconds) { return ClockPause(std::chrono::milliseconds(milliseconds)); }

// Counting in double keeps the fraction: 1500000 microseconds give 1.5.
double CmnGetCurrentTime() { return std::chrono::duration<double>(ClockWallTime()).count(); }

void ZR4_Yield(YieldStep step) {
  if (const auto pause = PauseOf(step); pause > 0us) {
    ClockPause(pause);
  } else {
    sched_yield();
  }
}

}  // namespace zr4
