#include "lib/cmn/diag/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zr4 {

namespace {

/// A hard link made by somebody else would let us truncate or fill the file it names.
bool IsOurAlone(const struct stat& status) {
  return status.st_nlink == 1 && status.st_uid == geteuid();
}

/// Why the file at a path may not be replaced, as an errno, or 0.
int RefusalOf(const struct stat& status, FileSharing sharing) {
  if (S_ISLNK(status.st_mode)) return ELOOP;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return EPERM;
  return sharing == FileSharing::kOwnOnly && !IsOurAlone(status) ? EPERM : 0;
}

std::FILE* WriterOver(Descriptor fd) {
  std::FILE* file = fd ? fdopen(fd.get(), "w") : nullptr;
  if (file != nullptr) fd.release();
  return file;
}

}  // namespace

std::FILE* OpenRegularFile(const char* path, int flags, FileSharing sharing) {
  constexpr int kWary = O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  if ((flags & O_TRUNC) != 0) {
    return WriterOver(
        CreateAnew(path, O_WRONLY | kWary | (flags & ~(O_TRUNC | O_CREAT)), DEFFILEMODE, sharing));
  }

  // Without O_NONBLOCK, opening a pipe would wait for a reader.
  Descriptor fd(open(path, O_WRONLY | O_NONBLOCK | kWary | flags, DEFFILEMODE));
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
  return WriterOver(std::move(fd));
}

Descriptor CreateAnew(const char* path, int flags, mode_t permissions, FileSharing sharing) {
  struct stat status = {};
  if (lstat(path, &status) == 0) {
    if (const int refusal = RefusalOf(status, sharing); refusal != 0) {
      errno = refusal;
      return Descriptor();
    }
    permissions = status.st_mode & ACCESSPERMS;
    // Should something else have taken the name since, only that name goes, never a file's bytes.
    if (unlink(path) != 0 && errno != ENOENT) return Descriptor();
  } else if (errno != ENOENT) {
    return Descriptor();
  }
  return Descriptor(open(path, flags | O_CREAT | O_EXCL | O_NOFOLLOW, permissions));
}

bool IsIrregularFile(const char* path) {
  const KeptErrno kept;
  struct stat status = {};
  return lstat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace zr4
