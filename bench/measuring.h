// What all the measurements share: their sizes, the clock, and the turns with the floor.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db2/database.h"
#include "suite/suite.h"

namespace bench {

namespace db2 = standin::db2;
using standin::Placement;
using standin::Suite;

inline constexpr uint64_t kKiB = 1 << 10, kMiB = 1 << 20, kGiB = 1 << 30;

/// How much is measured.
struct Scale {
  int turns;       ///< of a stream and its floor
  int shortTurns;  ///< of what takes milliseconds: a log, an empty stream
  uint64_t streamBytes;
  uint64_t logBytes;
  uint64_t smallImage, largeImage;
};

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

/// Throws std::runtime_error unless all is well. A run that failed has no speed.
void Require(bool holds, const std::string& failure);
void Require(const db2::Outcome& outcome);

Seconds TimeOf(const std::function<void()>& work);
Seconds Median(std::vector<Seconds> times);

/// One run of a contender, and the time that counts of it.
using Turn = std::function<Seconds()>;

struct Medians {
  Seconds ours, floor;
};

/// Runs the two alternately, so that whatever else the machine does falls on both.
Medians TakeTurns(int turns, const Turn& ours, const Turn& floor);

/// "name  ours  floor  ratio", the speeds in MiB/s.
void PrintRow(const char* name, uint64_t bytes, const Medians& medians);

}  // namespace bench
