#include "lib/cmn/diag/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/cmn/base/scoped.h"

namespace zr4 {

namespace {

/// A hard link made by somebody else would let us truncate or fill the file it names.
bool IsOurAlone(const struct stat& status) {
  return status.st_nlink == 1 && status.st_uid == geteuid();
}

}  // namespace

std::FILE* OpenRegularFile(const char* path, int flags, FileSharing sharing) {
  // Without O_NONBLOCK, opening a pipe would wait for a reader.
  constexpr int kWary = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  Descriptor fd(open(path, O_WRONLY | kWary | (flags & ~O_TRUNC), DEFFILEMODE));
  struct stat status = {};
  if (!fd || fstat(fd.get(), &status) != 0) return nullptr;
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return nullptr;
  }
  if (sharing == FileSharing::kOwnOnly && !IsOurAlone(status)) {
    errno = EPERM;
    return nullptr;
  }
  if ((flags & O_TRUNC) != 0 && ftruncate(fd.get(), 0) != 0) return nullptr;

  std::FILE* file = fdopen(fd.get(), "w");
  if (file != nullptr) fd.release();
  return file;
}

bool IsIrregularFile(const char* path) {
  const KeptErrno kept;
  struct stat status = {};
  return lstat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace zr4
