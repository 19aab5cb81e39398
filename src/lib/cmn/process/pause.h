// Pausing and reading the time in plain numbers, on top of os/clock.h.
#pragma once

namespace zr4 {

/// Sleeps for the whole time, whatever signals arrive. 0 or -1.
int CmnSleep(int milliseconds);

/// Seconds since the epoch, to the microsecond.
double CmnGetCurrentTime();

enum class YieldStep {
  kProcessor = 0,  ///< No pause: lets another process run. So does any unnamed value.
  kSecond = 1,
  k100Milliseconds = 2,
  k10Milliseconds = 3,
  kMillisecond = 4,
  k100Microseconds = 5,
};
void ZR4_Yield(YieldStep step);

}  // namespace zr4
