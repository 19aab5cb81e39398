/*
 * Sends a generated image through a backup and a restore that run at once in two processes, and
 * measures the peak memory of each. The pattern is computed from the offset on both sides, so no
 * copy of the image is kept for comparison. Between the processes the suite's media agents pass
 * the blocks over a socket pair, which has to be dropped when either process ends.
 */
#include "bench/round_trip.h"

#include <sys/socket.h>

#include <cstdio>
#include <fstream>
#include <future>

#include "bench/pattern.h"
#include "bench/process.h"
#include "bench/streams.h"
#include "suite/wire/connection.h"

namespace bench {
namespace {

/// A line of the kernel's account of this process, in bytes.
int64_t MemoryFigure(const std::string& label) {
  std::ifstream status("/proc/self/status");
  // Stops at the label or at the end of the file; in the latter case the next read fails and
  // Require reports the label.
  for (std::string word; status >> word && word != label;) continue;
  int64_t kibibytes = 0;
  Require(!(status >> kibibytes).fail(), "the kernel does not tell " + label);
  return kibibytes * kKiB;
}

using Transfer = void(const db2::VendorLibrary&, std::span<char> buffer, uint64_t bytes);

/// How far the library, from its loading on, raises the resident memory of this process.
int64_t PeakOf(Transfer transfer, uint64_t bytes) {
  // Filling the buffer makes its pages resident before the first figure is taken, so they do not
  // count against the library.
  std::string buffer(db2::kUsualBuffer, 'x');
  const int64_t before = MemoryFigure("VmRSS:");
  const db2::VendorLibrary library(VENDOR_LIBRARY);
  transfer(library, buffer, bytes);
  return MemoryFigure("VmHWM:") - before;
}

void BackUpPattern(const db2::VendorLibrary& library, std::span<char> buffer, uint64_t bytes) {
  uint64_t offset = 0;
  Require(db2::Backup(library, {}, [&] {
    // The last piece may be shorter than the buffer, and after it the callback returns an empty
    // view. `bytes` must be a multiple of 8, as the pattern is written in whole words.
    const std::span next = buffer.first(std::min<uint64_t>(buffer.size(), bytes - offset));
    FillWithPattern(offset, next);
    offset += next.size();
    return std::string_view(next.data(), next.size());
  }));
}

void RestorePattern(const db2::VendorLibrary& library, std::span<char> buffer, uint64_t bytes) {
  uint64_t offset = 0;
  const auto compare = [&](std::string_view read) {
    Require(MatchesPattern(offset, read), "the image differs after byte " + std::to_string(offset));
    offset += read.size();
  };
  Require(db2::Restore(library, {}, compare, buffer));
  // The pieces alone would all match if the image ended early, so its length is checked too.
  Require(offset == bytes, "the image came back with " + std::to_string(offset) + " bytes");
}

/// Carries the blocks from the backup's media agent to the restore's.
class Conveyor {
 public:
  explicit Conveyor(Suite& suite) {
    int ends[2];
    Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "no socket pair");
    in_ = std::make_shared<standin::Connection>(ends[0]);
    const auto out = std::make_shared<standin::Connection>(ends[1]);
    suite.Change([&](standin::Settings& settings) {
      settings = {
          .keepMedia = false,
          .blockSink = [in = in_](std::string_view block) { in->SendBytes(block); },
          .blockSource = [out](size_t, std::span<char> block) { return out->ReceiveBytes(block); }};
    });
  }

  /// However one of the two processes ends, the other must not wait for it.
  int64_t StopAfter(Process<int64_t>& process) const {
    // The guard owns nothing: its deleter drops the line on the way out, also when Await throws,
    // and in_ keeps the object alive.
    const std::unique_ptr<standin::Connection, Drop> stop(in_.get());
    return process.Await();
  }

 private:
  struct Drop {
    void operator()(standin::Connection* line) const { line->Drop(); }
  };

  std::shared_ptr<standin::Connection> in_;
};

}  // namespace

void MeasureRoundTrip(Suite& suite, uint64_t bytes) {
  CatalogueImage(suite);
  // Follows CatalogueImage, which resets the settings and would remove the sink and the source.
  const Conveyor conveyor(suite);
  Process<int64_t> backup([&] { return PeakOf(BackUpPattern, bytes); });
  Process<int64_t> restore([&] { return PeakOf(RestorePattern, bytes); });
  // Both processes are awaited at once. If the restore failed while only the backup was awaited,
  // nobody would drop the line and the backup could wait for a reader forever.
  auto restored = std::async(std::launch::async, [&] { return conveyor.StopAfter(restore); });
  const int64_t backup_peak = conveyor.StopAfter(backup);
  const int64_t restore_peak = restored.get();

  const standin::Settings usual;
  // The conveyor leaves the number and size of the buffers at their defaults, so default settings
  // give the size of the segment.
  const double segment = usual.bufferCount * usual.blockSize;
  // 8 GiB becomes "memory-8g" and 64 MiB "memory-64m".
  const std::string name = "memory-" + (bytes >= kGiB ? std::to_string(bytes / kGiB) + 'g'
                                                      : std::to_string(bytes / kMiB) + 'm');
  std::printf("%-22s %8.2f MiB in the backup, %.2f MiB in the restore; came back whole\n",
              name.c_str(), (backup_peak - segment) / kMiB, (restore_peak - segment) / kMiB);
}

}  // namespace bench
