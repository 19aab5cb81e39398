// The tests' clock. It runs with the real one, but a pause takes a thousandth of its length and
// the clock jumps over the rest.
#pragma once

#include <chrono>

namespace zr4::test {

/// The sum of all pauses asked for since the current test started (or since ForgetPauses).
std::chrono::microseconds TimePaused();

/// Starts the sum of pauses again from zero.
void ForgetPauses();

/// Makes timed waits on descriptors run out `factor` times sooner, and gives the factor from
/// before. They take their real time until a test asks for this, so that a slow peer is not taken
/// for a silent one. In another process, the environment variable FAKE_CLOCK_HURRY does the same.
int HurryWaits(int factor);

/// Hurries waits for the scope, and gives them their earlier pace at its end.
class HurriedWaits {
 public:
  explicit HurriedWaits(int factor) : before_(HurryWaits(factor)) {}
  HurriedWaits(const HurriedWaits&) = delete;
  HurriedWaits& operator=(const HurriedWaits&) = delete;
  ~HurriedWaits() { HurryWaits(before_); }

 private:
  int before_;
};

}  // namespace zr4::test
