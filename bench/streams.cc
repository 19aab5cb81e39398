/*
 * Measures streams of the vendor library in forked processes, each warmed by an empty backup
 * before its clock starts. CatalogueImage has to come first, since it resets the settings that
 * Prepare then fills in. For whole streams the library and the bare protocol take turns with the
 * same buffer and amount of data, while empty streams are timed alone.
 */
#include "bench/streams.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "bench/floor.h"
#include "bench/process.h"

namespace bench {
namespace {

/// The clock is the same in every process.
struct Interval {
  Clock::time_point start, end;
};

/// A DB2 agent that has run a stream before, and so has the library's pages in memory.
struct Db2Agent {
  Db2Agent() { Require(db2::Backup(library, {}, "")); }

  const db2::VendorLibrary library{VENDOR_LIBRARY};
  // Filling it touches its pages now and not while the clock runs.
  std::string buffer = std::string(db2::kUsualBuffer, 'x');
};

void RunStream(Db2Agent& agent, Direction direction, uint64_t bytes) {
  uint64_t moved = 0;
  if (direction == Direction::kBackup) {
    Require(db2::Backup(agent.library, {}, [&] {
      // substr cuts the last piece to what is left, and gives an empty one once all has moved.
      const auto next = std::string_view(agent.buffer).substr(0, bytes - moved);
      moved += next.size();
      return next;
    }));
  } else {
    const auto count = [&](std::string_view read) { moved += read.size(); };
    Require(db2::Restore(agent.library, {}, count, agent.buffer));
  }
  Require(moved == bytes, "a stream was cut short");
}

/// Has the media agents discard what they get, and replay an image of that size.
void Prepare(Suite& suite, const StreamRow& row, uint64_t bytes) {
  suite.Change([&](standin::Settings& settings) {
    // Replaces the settings as a whole, so nothing from an earlier row remains.
    settings = {.placement = row.placement,
                .blockSize = row.blockSize,
                .keepMedia = false,
                .blockSource = standin::Generate({.size = bytes})};
  });
}

/// From the first start to the last end of the work of that many agents, which get their numbers.
Seconds TimeAtOnce(int count, const std::function<void(Db2Agent&, int)>& work) {
  // A deque, because a Process cannot be copied or moved and a growing vector would have to do so.
  std::deque<Process<Interval>> processes;
  for (int number = 0; number < count; ++number) {
    // Capturing the loop's number by reference is fine here: the constructor forks at once, and
    // the child keeps the value of that moment.
    processes.emplace_back([&] {
      Db2Agent agent;
      const auto start = Clock::now();
      work(agent, number);
      return Interval{start, Clock::now()};
    });
  }

  // Starts inside out, so that the first interval replaces both ends. Work from 0 to 5 s and from
  // 1 to 7 s counts as 7 s.
  Interval all = {Clock::time_point::max(), Clock::time_point::min()};
  for (auto& process : processes) {
    const Interval one = process.Await();
    all = {std::min(all.start, one.start), std::max(all.end, one.end)};
  }
  return all.end - all.start;
}

}  // namespace

void MeasureStreams(Suite& suite, const Scale& scale, const StreamRow& row) {
  const uint64_t bytes = scale.streamBytes;
  const bool backup = row.direction == Direction::kBackup;
  const int version = CatalogueImage(suite);
  Prepare(suite, row, bytes);

  const Turn ours = [&] {
    suite.AwaitIdle();
    return TimeAtOnce(row.processes,
                      [&](Db2Agent& agent, int) { RunStream(agent, row.direction, bytes); });
  };
  const Turn floor = [&] {
    suite.AwaitIdle();
    std::vector<standin::AgentAddress> media_agents(row.processes);
    // The media agents are started before the processes, so their start is not part of the floor's
    // time.
    for (auto& one : media_agents) one = backup ? suite.StartBackup() : suite.StartRestore(version);
    return TimeAtOnce(row.processes, [&](Db2Agent& agent, int number) {
      (backup ? FloorBackup : FloorRestore)(media_agents[number], agent.buffer, bytes);
    });
  };
  // Each process moves the full amount: four of them with 2 GiB make 8 GiB.
  PrintRow(row.name, bytes * row.processes, TakeTurns(scale.turns, ours, floor));
}

void MeasureEmptyStream(Suite& suite, const Scale& scale, const StreamRow& row) {
  CatalogueImage(suite);
  Prepare(suite, row, 0);
  // All the turns run in one warmed process, so neither the fork nor the loading is timed. Just
  // the median goes back, since a vector's heap would not survive the shared memory.
  Process<Seconds> streams([&] {
    Db2Agent agent;
    std::vector<Seconds> times(scale.shortTurns);
    for (Seconds& time : times) time = TimeOf([&] { RunStream(agent, row.direction, 0); });
    return Median(times);
  });
  const std::chrono::duration<double, std::milli> time = streams.Await();
  std::printf("%-22s %8.2f ms\n", row.name, time.count());
}

int CatalogueImage(Suite& suite) {
  suite.AwaitIdle();
  suite.idb().Clear();
  suite.Change([](standin::Settings& settings) { settings = {}; });
  const auto back_up = [] { return db2::Backup(db2::VendorLibrary(VENDOR_LIBRARY), {}, ""); };
  // Awaited before the IDB is asked, so that the latest version is the one just made.
  Require(Process<db2::Outcome>(back_up).Await());
  return suite.idb().Latest().id;
}

}  // namespace bench
