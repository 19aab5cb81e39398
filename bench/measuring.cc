/*
 * Turns work into times and times into printed rows. Failures become exceptions, so a failed run
 * leaves the turns before it can add a time to either median.
 */
#include "bench/measuring.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace bench {

void Require(bool holds, const std::string& failure) {
  if (!holds) throw std::runtime_error(failure);
}

void Require(const db2::Outcome& outcome) {
  if (!outcome.ok()) throw std::runtime_error((std::ostringstream() << outcome).str());
}

Seconds TimeOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Clock::now() - start;
}

// Needs at least one time. An even number gives the upper of the two middle ones: of 4, index 2.
Seconds Median(std::vector<Seconds> times) {
  std::ranges::sort(times);
  return times[times.size() / 2];
}

Medians TakeTurns(int turns, const Turn& ours, const Turn& floor) {
  std::vector<Seconds> our_times, floor_times;
  for (int turn = 0; turn < turns; ++turn) {
    our_times.push_back(ours());
    floor_times.push_back(floor());
  }
  return {Median(our_times), Median(floor_times)};
}

// The ratio of times is inverted to be one of speeds: 2 s against the floor's 1 s prints 0.50.
void PrintRow(const char* name, uint64_t bytes, const Medians& medians) {
  const auto speed = [bytes](Seconds time) { return bytes / time.count() / kMiB; };
  std::printf("%-22s %8.0f %8.0f %6.2f\n", name, speed(medians.ours), speed(medians.floor),
              medians.floor / medians.ours);
}

}  // namespace bench
