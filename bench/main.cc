// benchmark [--tiny] [PART OF A NAME]: measures the built library and db2relay against the stand-in
// suite. The exit status tells whether every run worked, and nothing about its speed.

#include <cstdio>

#include "bench/logs.h"
#include "bench/round_trip.h"
#include "bench/streams.h"
#include "suite/enrolment.h"

namespace bench {
namespace {

using enum Direction;
using enum Placement;

// Both turn counts are odd, so the median has as many times below it as above: of 7 sorted times
// it is the one at index 3.
constexpr Scale kFull = {.turns = 7,
                         .shortTurns = 101,
                         .streamBytes = 2 * kGiB,
                         .logBytes = 16 * kMiB,
                         .smallImage = 64 * kMiB,
                         .largeImage = 8 * kGiB};

/// Enough to show that the benchmark runs. Its figures mean nothing.
constexpr Scale kTiny = {.turns = 1,
                         .shortTurns = 1,
                         .streamBytes = 9 * kMiB,
                         .logBytes = kMiB,
                         .smallImage = kMiB,
                         .largeImage = 9 * kMiB};

// Rows that leave out the block size or the processes get 64 KiB and one process from StreamRow.
// The last row names its fields because it skips the block size.
constexpr StreamRow kStreams[] = {
    {"backup-local-64k", kBackup, kLocal},
    {"backup-local-1m", kBackup, kLocal, kMiB},
    {"restore-local-64k", kRestore, kLocal},
    {"restore-local-1m", kRestore, kLocal, kMiB},
    {"backup-remote-64k", kBackup, kRemote},
    {"restore-remote-64k", kRestore, kRemote},
    {.name = "backup-local-x4", .direction = kBackup, .placement = kLocal, .processes = 4},
};

constexpr std::pair<const char*, decltype(&MeasureArchive)> kLogs[] = {
    {"archive-16m", MeasureArchive},
    {"retrieve-16m", MeasureRetrieve},
};

constexpr StreamRow kEmptyStreams[] = {
    {"empty-backup-local", kBackup, kLocal},
    {"empty-restore-local", kRestore, kLocal},
    {"empty-backup-remote", kBackup, kRemote},
    {"empty-restore-remote", kRestore, kRemote},
};

// A row runs when its name contains `part`, so "backup" also picks the empty backups, and an empty
// `part` picks everything. The headings are printed in any case.
void Measure(const Scale& scale, std::string_view part) {
  const auto wanted = [part](std::string_view name) { return name.find(part) != name.npos; };
  Suite suite;
  const standin::Enrolment enrolment(suite, VORN_ROOT);

  std::printf("%-22s %8s %8s %6s\n", "MiB/s", "ours", "floor", "ratio");
  for (const StreamRow& row : kStreams) {
    if (wanted(row.name)) MeasureStreams(suite, scale, row);
  }
  for (const auto& [name, measure] : kLogs) {
    if (wanted(name)) measure(suite, scale, name);
  }

  std::puts("\nFrom sqluvint to sqluvend, without data");
  for (const StreamRow& row : kEmptyStreams) {
    if (wanted(row.name)) MeasureEmptyStream(suite, scale, row);
  }

  // The filter is held against the bare word "memory", so both sizes run or neither does;
  // "memory-64m" selects nothing although a row is printed under that name.
  std::puts("\nPeak memory beyond DB2's buffer and the shared segment");
  for (const uint64_t bytes : {scale.smallImage, scale.largeImage}) {
    if (wanted("memory")) MeasureRoundTrip(suite, bytes);
  }

  Require(suite.AwaitIdle(), "a connection to the suite was left open");
  // The first complaint throws, so it is the one that gets reported.
  for (const std::string& complaint : suite.journal().Complaints()) Require(false, complaint);
}

}  // namespace
}  // namespace bench

int main(int count, char** arguments) {
  using namespace bench;
  // Line buffering shows each row as soon as it is measured, even into a pipe. It must be set
  // before anything is printed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::vector<std::string_view> words(arguments + 1, arguments + count);
  // Serves as a flag and as the number of words before the filter. "--tiny backup" gives 1, and 2
  // words are allowed; "backup --tiny" gives 0, and 2 words are one too many.
  const size_t tiny = !words.empty() && words.front() == "--tiny" ? 1 : 0;
  try {
    Require(words.size() <= tiny + 1, "usage: benchmark [--tiny] [PART OF A NAME]");
    Measure(tiny ? kTiny : kFull, words.size() > tiny ? words.back() : "");
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "benchmark: %s\n", failure.what());
    return 1;
  }
}
