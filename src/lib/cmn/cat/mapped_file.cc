#include "lib/cmn/cat/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {
namespace {

/// Opens the file, and stores its size and how much of the wanted range it has.
Descriptor OpenRange(const char* path, int access, std::size_t length, off_t offset,
                     CmnMapping& mapping) {
  Descriptor file(open(path, access | O_CLOEXEC));
  struct stat status = {};
  if (!file || fstat(file.get(), &status) != 0) return {};

  const std::size_t available = std::max<off_t>(status.st_size - offset, 0);
  mapping.length = length == kWholeFile ? available : std::min(length, available);
  mapping.fileSize = status.st_size;
  return file;
}

}  // namespace

CmnMapping CmnMapFile(const char* path, int protection, int sharing, std::size_t length,
                      off_t offset) {
  const bool writes_through = (protection & PROT_WRITE) != 0 && sharing == MAP_SHARED;
  CmnMapping mapping;
  const Descriptor file =
      OpenRange(path, writes_through ? O_RDWR : O_RDONLY, length, offset, mapping);
  if (!file) return {};

  void* base = mmap(nullptr, mapping.length, protection, sharing, file.get(), offset);
  if (base == MAP_FAILED) {
    const int error = errno;
    DbgTrace(dbg::kUnexpected, "[CmnMapFile] mmap(%s) failed: %d (%s)", path, error,
             std::strerror(error));
    return {};
  }
  mapping.mode = CmnMapping::Mode::kMapped;
  mapping.base = static_cast<char*>(base);
  return mapping;
}

void CmnUnmapFile(CmnMapping& mapping) {
  if (mapping) munmap(mapping.base, mapping.length);
  mapping = {};
}

CmnMapping CmnEmulateMapFile(const char* path, std::size_t length, off_t offset) {
  CmnMapping mapping;
  Descriptor file = OpenRange(path, O_RDONLY, length, offset, mapping);
  if (!file) return {};

  OwnedText copy = AllocateText(mapping.length);
  const ssize_t count = copy ? pread(file.get(), copy.get(), mapping.length, offset) : -1;
  if (count < 0) return {};
  mapping.mode = CmnMapping::Mode::kRead;
  mapping.base = copy.release();
  mapping.length = count;
  mapping.fd = file.release();
  return mapping;
}

void CmnEmulateUnmapFile(CmnMapping& mapping) {
  if (mapping) {
    safe_free(mapping.base);
    close(mapping.fd);
  }
  mapping = {};
}

}  // namespace zr4
