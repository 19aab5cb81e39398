#include "lib/cmn/diag/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "lib/cmn/os/file.h"

namespace zr4 {

namespace {

/// A hard link made by somebody else would let us truncate or fill the file it names.
bool IsOurAlone(const struct stat& status) {
  return status.st_nlink == 1 && status.st_uid == geteuid();
}

/// Why a file may not be written, as an errno, or 0.
int RefusalOf(const struct stat& status, FileSharing sharing) {
  if (S_ISLNK(status.st_mode)) return ELOOP;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return EPERM;
  return sharing == FileSharing::kOwnOnly && !IsOurAlone(status) ? EPERM : 0;
}

/// Why what stands at the path may not be opened, or 0; nothing there is no reason.
int RefusalAt(const char* path) {
  struct stat named = {};
  if (lstat(path, &named) != 0) return errno == ENOENT ? 0 : errno;
  return RefusalOf(named, FileSharing::kOwnOnly);
}

/// Whether the path leads to the open file, and no other name does.
bool IsItsOneName(const struct stat& opened, const char* path) {
  struct stat named = {};
  return lstat(path, &named) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino && named.st_nlink == 1;
}

/// Why an open file may not be written, or 0. A file of ours alone must be the one that the path
/// names, and have no other name; that shows in the link count of the path's own status, since a
/// name given since the open has been counted before it could be seen.
///
/// A name that is being taken away, though, still leads to its file for a moment after the count
/// has dropped. Renaming the path onto itself changes nothing, but waits for whoever is taking a
/// name away in the directory; so a second look sees that name gone, or given anew and counted.
int RefusalOfOpened(int fd, const char* path, FileSharing sharing) {
  struct stat opened = {};
  if (fstat(fd, &opened) != 0) return errno;
  if (const int refusal = RefusalOf(opened, sharing); refusal != 0) return refusal;
  if (sharing == FileSharing::kShared) return 0;

  if (!IsItsOneName(opened, path)) return EPERM;
  rename(path, path);
  return IsItsOneName(opened, path) ? 0 : EPERM;
}

std::FILE* WriterOver(Descriptor fd) {
  std::FILE* file = fd ? fdopen(fd.get(), "w") : nullptr;
  if (file != nullptr) fd.release();
  return file;
}

}  // namespace

Descriptor OpenInPlace(const char* path, int flags, mode_t permissions, FileSharing sharing,
                       NewFileBits bits) {
  if (sharing == FileSharing::kOwnOnly) {
    if (const int refusal = RefusalAt(path); refusal != 0) {
      errno = refusal;
      return Descriptor();
    }
  }

  // Without O_NONBLOCK, opening a pipe would wait for a reader.
  const int open_flags = (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  Descriptor fd(bits == NewFileBits::kExactly ? OpenExactly(path, open_flags, permissions)
                                              : open(path, open_flags, permissions));
  if (!fd) return fd;
  if (const int refusal = RefusalOfOpened(fd.get(), path, sharing); refusal != 0) {
    errno = refusal;
    return Descriptor();
  }
  if ((flags & O_TRUNC) != 0 && ftruncate(fd.get(), 0) != 0) return Descriptor();
  return fd;
}

std::FILE* OpenRegularFile(const char* path, int flags, FileSharing sharing) {
  return WriterOver(OpenInPlace(path, O_WRONLY | flags, DEFFILEMODE, sharing));
}

bool IsIrregularFile(const char* path) {
  const KeptErrno kept;
  struct stat status = {};
  return lstat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace zr4
