// A file's bytes in memory: mapped, or read in where the file system cannot map.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace zr4 {

struct CmnMapping {
  enum class Mode { kNone = 0, kMapped = 1, kRead = 2 };

  explicit operator bool() const { return mode != Mode::kNone; }

  Mode mode = Mode::kNone;
  char* base = nullptr;
  std::size_t length = 0;
  int fd = -1;  ///< Open only in Mode::kRead, for the bytes that were not read in.
  std::size_t fileSize = 0;
};

/// The length that stands for all of the file from the offset on.
inline constexpr std::size_t kWholeFile = 0;

/// mmap(2) of a file, never beyond its end. A failure gives Mode::kNone, with errno.
CmnMapping CmnMapFile(const char* path, int protection, int sharing, std::size_t length,
                      off_t offset);
void CmnUnmapFile(CmnMapping& mapping);

/// The same with a copy on the heap.
CmnMapping CmnEmulateMapFile(const char* path, std::size_t length, off_t offset);
void CmnEmulateUnmapFile(CmnMapping& mapping);

}  // namespace zr4
