// The tests' clock. It runs with the real one, but a pause takes a thousandth of its length and
// the clock jumps over the rest.
#pragma once

#include <chrono>

namespace zr4::test {

/// The sum of all pauses asked for so far.
std::chrono::microseconds TimePaused();

/// Makes timed waits on descriptors run out `factor` times sooner. They take their real time until
/// a test asks for this, so that a slow peer is not taken for a silent one. In another process,
/// the environment variable FAKE_CLOCK_HURRY does the same.
void HurryWaits(int factor);

}  // namespace zr4::test
