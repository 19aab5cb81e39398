#include "integ/bar2/zr4posix/file_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "integ/bar2/trace_levels.h"
#include "lib/cmn/os/file.h"

namespace zr4 {
namespace {

using Bytes = std::span<const std::byte>;

/// Fewer zeros between data than fill a sector save no space, and would cost two system calls.
constexpr std::ptrdiff_t kShortestHole = 512;

bool IsData(std::byte byte) { return byte != std::byte{0}; }

/// The first run of data, which is empty and at the end when the bytes are all zeros.
Bytes FirstDataRun(Bytes bytes) {
  const auto start = std::find_if(bytes.begin(), bytes.end(), IsData);
  auto end = std::search_n(start, bytes.end(), kShortestHole, std::byte{0});
  while (end != start && !IsData(end[-1])) --end;
  return {start, end};
}

}  // namespace

ssize_t ReadSome(int fd, std::span<std::byte> buffer) {
  for (;;) {
    const ssize_t count = ZR4_ReadFile(fd, buffer);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool WriteAll(int fd, Bytes bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ZR4_WriteFile(fd, bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = ENOSPC;
    if (count <= 0) return false;
    bytes = bytes.subspan(count);
  }
  return true;
}

bool WriteSparse(int fd, Bytes bytes) {
  for (Bytes rest = bytes; !rest.empty();) {
    const Bytes run = FirstDataRun(rest);
    const std::ptrdiff_t zeros = run.data() - rest.data();
    DbgPlain(dbg::kIntegration, "Z: %d  : D: %d \n", static_cast<int>(run.data() - bytes.data()),
             static_cast<int>(run.size()));
    if (zeros > 0 && ZR4_SeekFile64(fd, zeros, SEEK_CUR) < 0) return false;
    if (!WriteAll(fd, run)) return false;
    rest = rest.subspan(zeros + run.size());
  }
  return true;
}

bool EndSparseFile(int fd) {
  const std::int64_t length = ZR4_SeekFile64(fd, 0, SEEK_CUR);
  return length >= 0 && ftruncate(fd, length) == 0;
}

}  // namespace zr4
